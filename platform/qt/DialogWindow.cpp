#include "platform/qt/DialogWindow.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "platform/afx/WindowEvents.h"
#include "platform/qt/DialogFont.h"
#include "platform/qt/QtText.h"

namespace {

Qt::WindowFlags FlagsFor(const DialogWindowSetup& setup) {
    // A window manager gives dialog windows neither a minimise button nor a taskbar entry.
    const bool ownWindow = (setup.exStyle & WS_EX_APPWINDOW) || (setup.style & WS_MINIMIZEBOX);
    Qt::WindowFlags flags = ownWindow ? Qt::Window : Qt::Dialog;
    // No maximise button, whatever the style asks: the window's size is fixed.
    flags |= Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if ((setup.style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (setup.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (setup.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

std::optional<DialogKey> DialogKeyFor(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return modifiers == Qt::NoModifier ? std::optional{DialogKey::Enter} : std::nullopt;
    case Qt::Key_Escape:
        return DialogKey::Escape;
    case Qt::Key_F1:
        return DialogKey::Help;
    case Qt::Key_Space:
        return modifiers == Qt::AltModifier ? std::optional{DialogKey::SystemMenu} : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

DialogWindow::DialogWindow(HWND hwnd, const DialogWindowSetup& setup, QWidget* owner)
    : QDialog{owner, FlagsFor(setup)}, m_hwnd{hwnd}, m_size{setup.clientWidth, setup.clientHeight} {
    setWindowTitle(ToQString(setup.caption));
    setFont(QtDialogFont(setup.font));
    setFixedSize(m_size);
    // With its platform window made, the frame around the client area is known (where the
    // window system tells it before showing), so that centring places the whole window.
    winId();
    connect(windowHandle(), &QWindow::windowStateChanged, this, &DialogWindow::OnStateAsked);
}

// Wayland's title bars are drawn by Qt, which offers maximise on every window whatever its
// flags, and a compositor ends the connection when a frame of a maximised window is not the
// size it configured. So the fixed size gives way as soon as the window asks to be maximised,
// before the compositor's answer comes; the window takes that size for one frame, then asks
// for its normal state back (see paintEvent).
void DialogWindow::OnStateAsked(Qt::WindowState state) {
    if (state == Qt::WindowMaximized) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

bool DialogWindow::event(QEvent* event) {
    // Controls, not the message boxes, file dialogs and menus the dialog owns: their keys are
    // their own.
    if (event->type() == QEvent::ChildAdded) {
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child != nullptr && !child->isWindow())
            child->installEventFilter(this);
    }
    return QDialog::event(event);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget != nullptr && widget->window() == this &&
        HandleDialogKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (!HandleDialogKey(*event))
        QDialog::keyPressEvent(event);
}

bool DialogWindow::HandleDialogKey(const QKeyEvent& key) {
    const std::optional<DialogKey> dialogKey = DialogKeyFor(key);
    if (!dialogKey)
        return false;
    AfxOnDialogKey(m_hwnd, *dialogKey);
    return true;
}

void DialogWindow::changeEvent(QEvent* event) {
    // A spontaneous change is the window system's. Maximised, the window paints a frame at that
    // size (some window systems report the state after the new size's paint); back in its normal
    // state, its size is fixed again.
    if (event->type() == QEvent::WindowStateChange && event->spontaneous()) {
        if (isMaximized())
            update();
        else if (maximumSize() != m_size)
            setFixedSize(m_size);
    }
    QDialog::changeEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The close box is a system command; the dialog closes when the framework ends it.
    event->ignore();
    AfxOnCloseBox(m_hwnd);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    // Statics are transparent to the mouse on Windows, so a click on one is a click on the
    // background; other controls keep their own right click.
    QWidget* child = childAt(event->pos());
    if (event->reason() != QContextMenuEvent::Mouse ||
        (child != nullptr && qobject_cast<QLabel*>(child) == nullptr)) {
        event->ignore();
        return;
    }
    event->accept();
    AfxOnBackgroundContextClick(m_hwnd, {event->globalPos().x(), event->globalPos().y()});
}

void DialogWindow::paintEvent(QPaintEvent*) {
    m_painting = true;
    AfxOnPaint(m_hwnd);
    m_painting = false;
    // A compositor answers a request to leave the maximised state only once a frame at that
    // size is in (before, it sees nothing to change), and the frame goes out when the paint
    // ends: the request waits until then.
    if (isMaximized())
        QTimer::singleShot(0, this, [this] {
            QWindow* window = windowHandle();
            if (window != nullptr && (window->windowStates() & Qt::WindowMaximized))
                window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
        });
}
