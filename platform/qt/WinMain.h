#pragma once

#include <memory>

class QtWindowSystem;

// The framework on Qt for as long as it lives: the Qt window system is installed and the
// application object, when there is one, is named after the executable. The QApplication
// must exist first.
class AfxQtSession {
public:
    explicit AfxQtSession(const char* argv0);
    AfxQtSession(const AfxQtSession&) = delete;
    AfxQtSession& operator=(const AfxQtSession&) = delete;
    ~AfxQtSession();

    QtWindowSystem& WindowSystem() const { return *m_system; }

private:
    std::unique_ptr<QtWindowSystem> m_system;
};

// The framework's entry function: creates the Qt application, hands the application object
// the arguments Qt left, calls its InitInstance once and then its ExitInstance, whose result it
// returns. No message loop runs besides the modal loops InitInstance runs. 1 when the program has
// no application object.
int AfxWinMain(int argc, char** argv);
