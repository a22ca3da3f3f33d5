#include "platform/qt/DialogWindow.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <optional>

#include "platform/afx/WindowEvents.h"
#include "platform/qt/DialogFont.h"
#include "platform/qt/QtText.h"

namespace {

Qt::WindowFlags FlagsFor(const DialogWindowSetup& setup) {
    // A window manager gives dialog windows neither a minimise button nor a taskbar entry.
    const bool ownWindow = (setup.exStyle & WS_EX_APPWINDOW) || (setup.style & WS_MINIMIZEBOX);
    Qt::WindowFlags flags = ownWindow ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if ((setup.style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (setup.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (setup.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (setup.style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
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
    : QDialog{owner, FlagsFor(setup)}, m_hwnd{hwnd} {
    setWindowTitle(ToQString(setup.caption));
    setFont(QtDialogFont(setup.font));
    setFixedSize(setup.clientWidth, setup.clientHeight);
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
}
