#include "platform/qt/AfxQtSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include "platform/afx/CWinApp.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowSystem.h"

AfxQtSession::AfxQtSession(const char* argv0) : m_system{std::make_unique<QtWindowSystem>()} {
    AfxSetWindowSystem(m_system.get());
    if (CWinApp* app = AfxGetApp()) {
        app->InitNames(argv0, ToUtf8(QCoreApplication::applicationFilePath()).c_str());
        QCoreApplication::setApplicationName(QString::fromUtf8(app->m_pszAppName));
    }
}

AfxQtSession::~AfxQtSession() {
    AfxSetWindowSystem(nullptr);
    // Qt 6.4's Wayland client may hang for good while it disconnects if the compositor's answer
    // to one of the last frames (sent within a refresh or two of the windows going) is being
    // handled just then; so those answers come in before the application goes.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}
