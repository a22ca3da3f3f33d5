#pragma once

#include <memory>

class QtWindowSystem;

// The framework on Qt for as long as it lives: the Qt window system is installed and the
// application object, when there is one, is named after the executable. The QApplication
// must exist first; on Wayland, the session's end waits a moment for the compositor.
class AfxQtSession {
public:
    explicit AfxQtSession(const char* argv0);
    AfxQtSession(const AfxQtSession&) = delete;
    AfxQtSession& operator=(const AfxQtSession&) = delete;
    ~AfxQtSession();

private:
    std::unique_ptr<QtWindowSystem> m_system;
};
