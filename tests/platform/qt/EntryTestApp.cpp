// A program on the framework's entry function, for the entry tests: it reports what start-up
// gave it and ends with an exit code of its own.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "QtTestResource.h"
#include "platform/afx/Afx.h"
#include "platform/qt/QtWindowSystem.h"

namespace {

// The hint the session manager would be given, by name.
const char* HintName(QSessionManager::RestartHint hint) {
    switch (hint) {
    case QSessionManager::RestartIfRunning:
        return "if-running";
    case QSessionManager::RestartNever:
        return "never";
    default:
        return "other";
    }
}

class EntryApp : public CWinApp {
public:
    EntryApp() { m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART; }

    BOOL InitInstance() override {
        std::printf("init\n");
        // For the test of what an exception from start-up does to the process.
        if (std::getenv("VELORIN_ENTRY_TEST_THROW") != nullptr)
            throw std::runtime_error{"start-up failed"};
        CWinApp::InitInstance();
        SetRegistryKey("Local AppWizard-Generated Applications");
        CDialog missing{IDD_MISSING};
        const INT_PTR modal = missing.DoModal();
        const auto& system = dynamic_cast<const QtWindowSystem&>(AfxGetWindowSystem());
        std::printf("name=%s\nhelp=%s\norganization=%s\nqtname=%s\nrestart=%s\nmodal=%d\n",
                    m_pszAppName, m_pszHelpFilePath,
                    QCoreApplication::organizationName().toUtf8().constData(),
                    QCoreApplication::applicationName().toUtf8().constData(),
                    HintName(system.RestartHint()), static_cast<int>(modal));
        return FALSE;
    }

    int ExitInstance() override {
        std::printf("exit\n");
        return 7;
    }
};

EntryApp theApp;

} // namespace
