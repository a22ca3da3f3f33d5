#pragma once

#include "platform/afx/CString.h"
#include "platform/afx/CWnd.h"

// One data exchange between a dialog's controls and its members, in one direction. A failed
// validation marks the exchange failed; the DDX_ and DDV_ functions then do nothing more, so
// the rest of DoDataExchange is abandoned and UpdateData returns FALSE.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control nIDC of the dialog, remembered as the one a failure puts the focus on; null,
    // and the exchange failed, when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    // The same for an edit control, whose text a failure also selects.
    HWND PrepareEditCtrl(int nIDC);
    // Marks the exchange failed; when saving, focuses the last prepared control and selects
    // all of an edit's text.
    void Fail();
    BOOL Failed() const { return m_bFailed; }

    HWND LastControl() const { return m_hWndLastControl; }
    BOOL IsLastControlEdit() const { return m_bEditLastControl; }

private:
    HWND m_hWndLastControl{nullptr};
    BOOL m_bEditLastControl{FALSE};
    BOOL m_bFailed{FALSE};
};

// The text of edit nIDC and value: loading shows value, saving reads the edit into it.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Saving: a value of more than nChars bytes shows "Enter no more than %1 characters." with
// nChars for %1 and fails the exchange. Otherwise the last edit may take at most nChars bytes
// of typing.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
// Attaches rControl to control nIDC the first time; later exchanges leave it as it is.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
