/*
 * Runs a dialog modally. DoModal disables the owner and builds the window from the template.
 * RunModal then pushes the dialog on a process-wide stack, calls OnInitDialog, centres it and runs
 * the peer's loop until EndDialog stops it. Keys reach HandleDialogKey and become button presses
 * sent as WM_COMMAND; the message map routes IDOK and IDCANCEL to OnOK and OnCancel, and other
 * commands go on to the application. EndDialog and RunModal share m_nModalResult and m_bEnded, so
 * ending during OnInitDialog skips the loop.
 */
#include "platform/afx/CDialog.h"

#include <exception>
#include <optional>
#include <vector>

#include "platform/afx/CWinApp.h"
#include "platform/afx/DialogBuilder.h"
#include "platform/afx/FailureReport.h"
#include "platform/afx/WindowPlacement.h"
#include "platform/afx/WindowSystem.h"
#include "platform/afx/WindowTable.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

// The innermost running modal dialog is at the back, which GetTopModal returns.
std::vector<CDialog*>& ModalStack() {
    static std::vector<CDialog*> stack;
    return stack;
}

bool IsPushButton(const WindowEntry& entry) {
    return entry.kind == WindowKind::PushButton;
}

} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd{pParentWnd}, m_nIDTemplate{nIDTemplate} {}

INT_PTR CDialog::DoModal() {
    // A dialog that already has a window cannot run again; -1 is the failure result.
    if (m_hWnd != nullptr)
        return -1;
    CWnd* owner = ModalOwner();
    // Only an owner that was enabled is disabled here, and so only that one is re-enabled. An
    // owner already disabled by an outer modal dialog stays disabled.
    const bool disableOwner = owner != nullptr && owner->IsWindowEnabled();
    if (disableOwner)
        owner->EnableWindow(FALSE);
    // These are reset so that a dialog object run a second time does not start out already ended.
    m_nModalResult = -1;
    m_bEnded = false;
    std::exception_ptr failure;
    try {
        if (BuildDialogWindow(*this, m_nIDTemplate, owner ? owner->m_hWnd : nullptr))
            RunModal(owner);
    } catch (...) {
        // DoModal may run inside the platform's event loop, which must not see an exception;
        // the dialog fails as one that cannot be made.
        failure = std::current_exception();
        m_nModalResult = -1;
    }
    // The owner comes back before the dialog goes, so that it is the window activated next.
    if (disableOwner)
        owner->EnableWindow(TRUE);
    // This runs whether building failed, the loop ended or an exception was caught, so the window
    // never outlives DoModal.
    DestroyWindow();
    if (disableOwner) {
        if (DialogPeer* ownerPeer = WindowTable::FindPeer<DialogPeer>(owner->m_hWnd))
            ownerPeer->Activate();
    }
    if (failure)
        AfxReportInternalFailure(failure);
    return m_nModalResult;
}

void CDialog::RunModal(CWnd* owner) {
    ModalStack().push_back(this);
    // Leaves the stack however the loop ends, an exception included.
    struct Pop {
        ~Pop() { ModalStack().pop_back(); }
    } pop;
    // A FALSE result means OnInitDialog placed the focus itself. The m_hWnd check covers a window
    // destroyed during OnInitDialog.
    if (OnInitDialog() && m_hWnd != nullptr)
        FocusFirstTabStop();
    DialogPeer* peer = WindowTable::FindPeer<DialogPeer>(m_hWnd);
    // m_bEnded is what keeps the loop from starting when EndDialog ran inside OnInitDialog.
    if (!m_bEnded && peer != nullptr) {
        CenterOver(owner);
        peer->RunModalLoop();
    }
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEnded = true;
    if (DialogPeer* peer = WindowTable::FindPeer<DialogPeer>(m_hWnd))
        peer->EndModalLoop();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed validation leaves the dialog open, with Fail having already focused the offending
    // control.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::HandleDialogKey(DialogKey key) {
    switch (key) {
    case DialogKey::Enter: {
        const HWND focus = AfxGetWindowSystem().GetFocus();
        const WindowEntry* focused = WindowTable::Find(focus);
        // A focused push button of this dialog is pressed itself rather than the default button.
        if (focused && focused->parent == m_hWnd && IsPushButton(*focused)) {
            PressButton(focused->id);
            return;
        }
        // With no BS_DEFPUSHBUTTON child, Enter presses IDOK; otherwise the first such child in
        // Children order wins.
        int defaultId = IDOK;
        for (HWND child : WindowTable::Children(m_hWnd)) {
            const WindowEntry& entry = *WindowTable::Find(child);
            if (IsPushButton(entry) && (entry.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                defaultId = entry.id;
                break;
            }
        }
        PressButton(defaultId);
        return;
    }
    case DialogKey::Escape:
        PressButton(IDCANCEL);
        return;
    case DialogKey::Help:
        SendMessage(WM_COMMAND, ID_HELP, 0);
        return;
    case DialogKey::SystemMenu:
        ShowSystemMenu(nullptr);
        return;
    }
}

CDialog* CDialog::GetTopModal() {
    return ModalStack().empty() ? nullptr : ModalStack().back();
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
    if (CWnd::OnCmdMsg(nID, nCode))
        return TRUE;
    // Commands the dialog does not take, the help command among them, go on to the
    // application.
    CWinApp* app = AfxGetApp();
    // Without an application the command is simply not handled.
    return app != nullptr && app->OnCmdMsg(nID, nCode);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        // Closing goes through the Cancel button, so a disabled Cancel keeps the dialog open.
        PressButton(IDCANCEL);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

CWnd* CDialog::ModalOwner() const {
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // The dialog itself, or an owner without a live window, counts as no owner. Nothing is then
    // disabled, and centring uses only the dialog's own work area.
    if (owner == this || owner == nullptr || WindowTable::Find(owner->m_hWnd) == nullptr)
        return nullptr;
    return owner;
}

void CDialog::FocusFirstTabStop() {
    for (HWND child : WindowTable::Children(m_hWnd)) {
        const WindowEntry& entry = *WindowTable::Find(child);
        // Only a visible, enabled tab stop can take the first focus; when none qualifies, the
        // focus is left as it is.
        if ((entry.style & WS_TABSTOP) && (entry.style & WS_VISIBLE) && entry.peer &&
            entry.peer->IsEnabled()) {
            entry.peer->SetFocus();
            return;
        }
    }
}

void CDialog::CenterOver(CWnd* owner) {
    DialogPeer* peer = WindowTable::FindPeer<DialogPeer>(m_hWnd);
    const DialogPeer* ownerPeer =
        owner ? WindowTable::FindPeer<DialogPeer>(owner->m_hWnd) : nullptr;
    const RECT frame = peer->GetWindowRect();
    const RECT workArea = AfxGetWindowSystem().GetWorkArea(ownerPeer ? owner->m_hWnd : m_hWnd);
    // A minimised owner has nothing to be centred over.
    std::optional<RECT> over;
    // An owner without a dialog peer also leaves over empty, so the dialog is placed by the work
    // area alone.
    if (ownerPeer != nullptr && !ownerPeer->IsIconic())
        over = ownerPeer->GetWindowRect();
    const POINT at = CenteredPosition(frame.right - frame.left, frame.bottom - frame.top,
                                      over ? &*over : nullptr, workArea);
    peer->Move(at.x, at.y);
}

void CDialog::PressButton(int nID) {
    const WPARAM command = MAKEWPARAM(nID, BN_CLICKED);
    CWnd* button = GetDlgItem(nID);
    if (button == nullptr) {
        // A missing IDOK or IDCANCEL button still sends its command, with no control handle, so
        // Enter and Escape work in dialogs that lack those buttons.
        if (nID == IDOK || nID == IDCANCEL)
            SendMessage(WM_COMMAND, command, 0);
        return;
    }
    // Windows presses no disabled button.
    if (!button->IsWindowEnabled())
        return;
    SendMessage(WM_COMMAND, command, reinterpret_cast<LPARAM>(button->m_hWnd));
}
