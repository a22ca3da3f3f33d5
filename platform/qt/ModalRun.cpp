#include "platform/qt/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace {

ModalHook g_hook;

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

void AfxSetModalHook(ModalHook hook) {
    g_hook = std::move(hook);
}

void PostModalHook(QWidget& modal) {
    if (!g_hook)
        return;
    // Posted, so that it runs inside the loop the caller enters next; a modal whose loop has
    // ended before the timer fires is left alone.
    QTimer::singleShot(0, &modal, [&modal] {
        if (g_hook && modal.isVisible())
            g_hook(modal);
    });
}

int RunModal(QDialog& dialog) {
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QWidget* previous = focus ? focus->window() : QApplication::activeWindow();
    if (previous == nullptr && dialog.parentWidget() != nullptr)
        previous = dialog.parentWidget()->window();
    const QPointer<QWidget> window = previous;

    PostModalHook(dialog);
    const int result = dialog.exec();
    PaintUncovered(dialog);
    GiveFocusBack(window, focus);
    return result;
}
