#pragma once

#include <QDialog>

#include "platform/afx/WindowSystem.h"

// A dialog's window: a fixed-size QDialog from a template's frame, which hands the keys the
// dialog manager handles, the close box, right clicks on its background and painting to the
// framework, and which does not stay maximised. Keys reach it before the focused control: Enter
// must never click a button behind the dialog manager's back, nor Alt+Space press one.
class DialogWindow : public QDialog {
public:
    DialogWindow(HWND hwnd, const DialogWindowSetup& setup, QWidget* owner);

    bool IsPainting() const { return m_painting; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool HandleDialogKey(const QKeyEvent& key);
    void OnStateAsked(Qt::WindowState state);

    HWND m_hwnd;
    QSize m_size;
    bool m_painting{false};
};
