/*
 * Collects the dialog's settings into a request when constructed; DoModal then adds the owner
 * window and start folder, hands the request to the window system and keeps the path that comes
 * back.
 */
#include "platform/afx/CFileDialog.h"

#include "platform/afx/CDialog.h"
#include "platform/afx/CWinApp.h"
#include "platform/afx/FileFilter.h"
#include "platform/afx/WindowSystem.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                         DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_request{std::make_unique<FileDialogRequest>()}, m_pParentWnd{pParentWnd} {
    m_request->open = bOpenFileDialog != FALSE;
    m_request->defaultExtension = lpszDefExt ? lpszDefExt : "";
    m_request->fileName = lpszFileName ? lpszFileName : "";
    m_request->nameFilters = TranslateFileFilter(lpszFilter);
    // The overwrite prompt belongs only to Save dialogs; an Open dialog ignores the flag.
    m_request->overwritePrompt = !m_request->open && (dwFlags & OFN_OVERWRITEPROMPT) != 0;
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
    CWnd* owner = m_pParentWnd;
    // Without a parent, the innermost modal dialog owns the file dialog, else the main window;
    // either may be null, which leaves the request with no owner.
    if (owner == nullptr)
        owner = CDialog::GetTopModal() ? CDialog::GetTopModal() : AfxGetMainWnd();
    m_request->owner = owner ? owner->m_hWnd : nullptr;
    m_request->initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    const std::optional<std::string> path = AfxGetWindowSystem().RunFileDialog(*m_request);
    if (!path)
        return IDCANCEL;
    m_pathName = path->c_str();
    return IDOK;
}
