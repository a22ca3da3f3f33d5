#include "platform/qt/BusyWindows.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

namespace {

// A few times a second keeps a window looking alive and is far inside the window managers'
// ping timeouts, which are seconds.
constexpr qint64 kServeIntervalMs = 100;

BusyWindows* g_instance = nullptr;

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

} // namespace

BusyWindows::BusyWindows() {
    m_loopAway.start();
    // The loop turns whenever it is about to wait or has woken: the time since either is how
    // long a command has kept it away.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                   [this] { m_loopAway.start(); });
        m_aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                          [this] { m_loopAway.start(); });
    }
    g_instance = this;
}

BusyWindows::~BusyWindows() {
    QObject::disconnect(m_awake);
    QObject::disconnect(m_aboutToBlock);
    g_instance = nullptr;
}

void BusyWindows::Serve() {
    BusyWindows* self = g_instance;
    if (self == nullptr || self->m_serving || self->m_loopAway.elapsed() < kServeIntervalMs)
        return;
    self->m_serving = true;
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&dropper);
    self->m_loopAway.start();
    self->m_serving = false;
}
