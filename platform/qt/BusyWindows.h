#pragma once

#include <QElapsedTimer>
#include <QMetaObject>

// A command that keeps the UI thread from its event loop for long (a conversion runs inside
// one) would leave the program's windows unpainted and unable to answer the window manager,
// which then offers to kill a program that is only busy. The paths such a command calls into
// serve the pending paint and window-manager events through Serve, once the loop has been away
// for a while; keyboard and mouse input meanwhile is dropped, since the command is still
// running. One exists while the window system does.
class BusyWindows {
public:
    BusyWindows();
    BusyWindows(const BusyWindows&) = delete;
    BusyWindows& operator=(const BusyWindows&) = delete;
    ~BusyWindows();

    static void Serve();

private:
    QElapsedTimer m_loopAway;
    QMetaObject::Connection m_awake;
    QMetaObject::Connection m_aboutToBlock;
    bool m_serving{false};
};
