/*
 * Carries data between a dialog's controls and its members. PrepareCtrl and PrepareEditCtrl record
 * the control each DDX_ call touches, DDV_MaxChars reads that record, and Fail uses it to return
 * the focus there. Every DDX_ and DDV_ function returns at once when the exchange has failed.
 * DDV_MaxChars limits whichever control was prepared last, so it belongs right after the DDX_Text
 * of its edit.
 */
#include "platform/afx/CDataExchange.h"

#include <string>

#include "platform/afx/MessageBox.h"
#include "platform/afx/WindowTable.h"
#include "platform/res/afxres.h"

namespace {

// The framework's messages mark their argument %1.
std::string FormatString1(UINT nIDS, const std::string& argument) {
    CString format;
    format.LoadString(nIDS);
    std::string text = format.GetString();
    // The search resumes just past the inserted argument, so an argument that itself contains "%1"
    // is not expanded again. For example, "no more than %1" with "5" becomes "no more than 5".
    for (std::size_t at = text.find("%1"); at != std::string::npos;
         at = text.find("%1", at + argument.size()))
        text.replace(at, 2, argument);
    return text;
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate{bSaveAndValidate}, m_pDlgWnd{pDlgWnd} {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    CWnd* control = m_pDlgWnd->GetDlgItem(nIDC);
    if (control == nullptr) {
        m_bFailed = TRUE;
        return nullptr;
    }
    m_hWndLastControl = control->m_hWnd;
    // This resets the edit flag so that a plain control prepared after an edit is not treated as
    // one.
    m_bEditLastControl = FALSE;
    return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    const HWND hwnd = PrepareCtrl(nIDC);
    m_bEditLastControl = hwnd != nullptr;
    return hwnd;
}

void CDataExchange::Fail() {
    m_bFailed = TRUE;
    // On load, or before any control was prepared, there is nothing to put the focus on; the
    // exchange is only marked failed.
    if (!m_bSaveAndValidate || m_hWndLastControl == nullptr)
        return;
    CWnd::FromHandle(m_hWndLastControl)->SetFocus();
    if (m_bEditLastControl) {
        if (EditPeer* edit = WindowTable::FindPeer<EditPeer>(m_hWndLastControl))
            edit->SelectAll();
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->Failed())
        return;
    const HWND hwnd = pDX->PrepareEditCtrl(nIDC);
    if (hwnd == nullptr)
        return;
    CWnd* control = CWnd::FromHandle(hwnd);
    if (pDX->m_bSaveAndValidate)
        control->GetWindowText(value);
    else
        control->SetWindowText(value);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (pDX->Failed())
        return;
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        const std::string prompt = FormatString1(AFX_IDP_PARSE_STRING_SIZE, std::to_string(nChars));
        AfxMessageBox(prompt.c_str(), MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
        pDX->Fail();
        return;
    }
    // This also runs on load, so the typing limit is in place as soon as the dialog is
    // initialised, not only after a save.
    if (pDX->LastControl() != nullptr && pDX->IsLastControlEdit())
        CWnd::FromHandle(pDX->LastControl())->SendMessage(EM_LIMITTEXT, nChars);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (pDX->Failed() || rControl.m_hWnd != nullptr)
        return;
    // A missing control fails the exchange inside PrepareCtrl, so later DDX_ calls are skipped.
    const HWND hwnd = pDX->PrepareCtrl(nIDC);
    if (hwnd != nullptr)
        rControl.Attach(hwnd);
}
