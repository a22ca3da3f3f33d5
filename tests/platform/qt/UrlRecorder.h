#pragma once

#include <QObject>
#include <QUrl>

// Takes the URLs QDesktopServices opens for a scheme, in place of the desktop's handler.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }
};
