#include "platform/qt/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace {

// Without a compositor the screen keeps the closed window's picture until the windows under it
// paint themselves, and the caller may keep the event loop waiting for a long time (a
// conversion runs right after the Save dialog).
void PaintUncovered(const QDialog& closed) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &closed && window->isVisible() && !window->isMinimized())
            window->repaint();
    }
}

// A window manager activates the window under a closed one; without one the keyboard goes to
// no window at all.
void GiveFocusBack(QWidget* window, QWidget* focus) {
    if (window == nullptr || !window->isVisible() || window->isMinimized())
        return;
    window->activateWindow();
    if (focus != nullptr && focus->window() == window && focus->isVisible())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

int RunModal(QDialog& dialog) {
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QWidget* previous = focus ? focus->window() : QApplication::activeWindow();
    if (previous == nullptr && dialog.parentWidget() != nullptr)
        previous = dialog.parentWidget()->window();
    const QPointer<QWidget> window = previous;

    const int result = dialog.exec();
    PaintUncovered(dialog);
    GiveFocusBack(window, focus);
    return result;
}
