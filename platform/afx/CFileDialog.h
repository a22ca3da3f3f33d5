#pragma once

#include <memory>

#include "platform/afx/AfxDefs.h"
#include "platform/afx/CString.h"

class CWnd;
struct FileDialogRequest;

// Of the structure a Windows file dialog is described by, the one field a program sets here.
struct OPENFILENAME {
    // Where the dialog starts when no file dialog has been used yet since the program started;
    // after that, in the folder of the last file one accepted.
    LPCSTR lpstrInitialDir{nullptr};
};

// The Open and Save As dialogs. Of the flags, OFN_OVERWRITEPROMPT asks before a Save dialog
// accepts an existing file; OFN_HIDEREADONLY needs nothing, as the dialog has no read-only
// box. The structure size and the Vista style choose nothing here.
class CFileDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr,
                         LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr, DWORD dwSize = 0,
                         BOOL bVistaStyle = TRUE);
    virtual ~CFileDialog();

    // IDOK with the path chosen, or IDCANCEL.
    virtual INT_PTR DoModal();
    // The full path of the file chosen.
    CString GetPathName() const { return m_pathName; }

    OPENFILENAME m_ofn;

private:
    std::unique_ptr<FileDialogRequest> m_request;
    CWnd* m_pParentWnd;
    CString m_pathName;
};
