#include "platform/qt/BusyWindows.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>

namespace {

// A few times a second keeps a window looking alive and is far inside the window managers'
// ping timeouts, which are seconds.
constexpr qint64 kServeIntervalMs = 100;

bool IsUserInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    // The close box and Alt+F4 reach the program through the window manager.
    case QEvent::Close:
        return event.spontaneous();
    default:
        return false;
    }
}

class InputDropper : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return IsUserInput(*event); }
};

// How long the event loop has been away: restarted whenever it turns.
class LoopWatch {
public:
    qint64 Away() {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (dispatcher != m_dispatcher) {
            m_dispatcher = dispatcher;
            m_since.start();
            if (dispatcher != nullptr) {
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                 [this] { m_since.start(); });
                QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                 [this] { m_since.start(); });
            }
        }
        return m_since.elapsed();
    }

private:
    QPointer<QAbstractEventDispatcher> m_dispatcher;
    QElapsedTimer m_since;
};

} // namespace

void ServeWindowsWhileBusy() {
    static LoopWatch watch;
    static bool serving = false;
    if (serving || QCoreApplication::instance() == nullptr || watch.Away() < kServeIntervalMs)
        return;
    serving = true;
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&dropper);
    serving = false;
}
