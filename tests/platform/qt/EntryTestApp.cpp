// A program on the framework's entry function, for the entry tests: it reports what start-up
// gave it and ends with an exit code of its own.
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "QtTestResource.h"
#include "platform/afx/Afx.h"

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

// What the session manager is told when it saves the session: the application's own session
// manager is handed to whoever answers saveStateRequest, as Qt does when the desktop's session
// manager asks. The hint starts as one the framework never gives, so only an answer sets it.
const char* RestartHintOnSave() {
    auto* manager = qApp->findChild<QSessionManager*>();
    if (manager == nullptr)
        return "no-session-manager";
    manager->setRestartHint(QSessionManager::RestartAnyway);
    emit qApp->saveStateRequest(*manager);
    return HintName(manager->restartHint());
}

// What the program undoes when its display is lost, said on standard output.
void OnDisplayLost() {
    std::printf("display-lost\n");
}

// A dialog whose modal loop ends the process with exit(1), as Qt's X11 plugin does from inside
// the loop when the connection to the display breaks. Its controls have temporary objects.
class LosingDisplayDialog : public CDialog {
public:
    LosingDisplayDialog() : CDialog{IDD_BOX} {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        GetDlgItem(IDOK);
        GetDlgItem(IDC_NOPREFIX);
        QTimer::singleShot(0, [] { std::exit(1); });
        return TRUE;
    }
};

class EntryApp : public CWinApp {
public:
    EntryApp() { m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART; }

    BOOL InitInstance() override {
        std::printf("init\n");
        AfxSetDisplayLostHandler(OnDisplayLost);
        // For the test of a display lost while a dialog runs.
        if (std::getenv("VELORIN_ENTRY_TEST_DISPLAY_LOST") != nullptr) {
            LosingDisplayDialog dialog;
            dialog.DoModal();
        }
        // For the test of what an exception from start-up does to the process.
        if (std::getenv("VELORIN_ENTRY_TEST_THROW") != nullptr)
            throw std::runtime_error{"start-up failed"};
        // For the test of a program that does not register for a restart.
        if (std::getenv("VELORIN_ENTRY_TEST_NO_RESTART") != nullptr)
            m_dwRestartManagerSupportFlags = 0;
        CWinApp::InitInstance();
        SetRegistryKey("Local AppWizard-Generated Applications");
        CDialog missing{IDD_MISSING};
        const INT_PTR modal = missing.DoModal();
        std::printf("name=%s\nhelp=%s\norganization=%s\nqtname=%s\nrestart=%s\nmodal=%d\n",
                    m_pszAppName, m_pszHelpFilePath,
                    QCoreApplication::organizationName().toUtf8().constData(),
                    QCoreApplication::applicationName().toUtf8().constData(), RestartHintOnSave(),
                    static_cast<int>(modal));
        return FALSE;
    }

    int ExitInstance() override {
        std::printf("exit\n");
        return 7;
    }
};

EntryApp theApp;

} // namespace
