#include "app/Velorin100App.h"

#include <memory>

#include "app/Velorin100Dlg.h"
#include "converter/PendingOutput.h"

BEGIN_MESSAGE_MAP(CVelorin100App, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CVelorin100App::CVelorin100App() {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

CVelorin100App theApp;

BOOL CVelorin100App::InitInstance() {
    INITCOMMONCONTROLSEX initCtrls;
    initCtrls.dwSize = sizeof(initCtrls);
    initCtrls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&initCtrls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();
    auto shellManager = std::make_unique<CShellManager>();
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    SetRegistryKey("Local AppWizard-Generated Applications");

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);

    // A conversion writes its WAV into a hidden file: a signal that ends the program removes it,
    // and so does the loss of the display, which ends it from inside the event loop.
    RemovePendingOutputOnSignals();
    AfxSetDisplayLostHandler(RemovePendingOutput);

    CVelorin100Dlg dlg;
    m_pMainWnd = &dlg;
    dlg.SetMp3Path(cmdInfo.m_strFileName);
    dlg.DoModal();
    return FALSE;
}
