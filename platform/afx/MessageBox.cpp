/*
 * Shows the framework's box through the window system. The icon bits of the type pick the icon,
 * and the owner is the topmost modal dialog, else the main window, else none. The string-id
 * overload loads its text and forwards to the text overload.
 */
#include "platform/afx/MessageBox.h"

#include "platform/afx/CDialog.h"
#include "platform/afx/CWinApp.h"
#include "platform/afx/MessageBoxIcon.h"

namespace {

// The MB_ICON values occupy these bits of a message box type.
constexpr UINT kIconMask = 0x000000F0;

HWND MessageBoxOwner() {
    if (CDialog* modal = CDialog::GetTopModal())
        return modal->m_hWnd;
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

} // namespace

MessageBoxIcon MessageBoxIconFor(UINT nType) {
    // Only the icon bits count, so MB_YESNO | MB_ICONQUESTION still gives Question.
    switch (nType & kIconMask) {
    case MB_ICONERROR:
        return MessageBoxIcon::Error;
    case MB_ICONQUESTION:
        return MessageBoxIcon::Question;
    case MB_ICONINFORMATION:
        return MessageBoxIcon::Information;
    default:
        // MB_ICONEXCLAMATION, and the framework's choice for a box that names no icon.
        return MessageBoxIcon::Warning;
    }
}

// The button bits of nType and nIDHelp change nothing here.
int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    CWinApp* app = AfxGetApp();
    // With no application or no name, the caption is empty.
    const std::string caption = app && app->m_pszAppName ? app->m_pszAppName : "";
    AfxGetWindowSystem().ShowMessageBox(MessageBoxOwner(), lpszText ? lpszText : "", caption,
                                        MessageBoxIconFor(nType));
    return IDOK;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString prompt;
    prompt.LoadString(nIDPrompt);
    return AfxMessageBox(prompt, nType, nIDHelp);
}
