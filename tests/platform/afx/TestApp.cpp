/*
 * Defines the single TestApp object, sends ID_HELP to CWinApp::OnHelp, and returns that object
 * from TheTestApp().
 */
#include "TestApp.h"

namespace {

TestApp theApp;

} // namespace

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

TestApp::TestApp() {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

TestApp& TheTestApp() {
    return theApp;
}
