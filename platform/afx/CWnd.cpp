/*
 * Maps C++ window objects onto window table entries, where each handle has a platform peer, at
 * most one permanent object set by Attach, and a temporary object FromHandle makes on demand.
 * WindowProc tries the message map (WM_COMMAND through OnCommand and OnCmdMsg) and otherwise
 * DefWindowProc, whose defaults act on the peer. Accessors look the handle up on every call and
 * give zero, FALSE or empty text once the window or its peer is gone.
 */
#include "platform/afx/CWnd.h"

#include "platform/afx/CDataExchange.h"
#include "platform/afx/CWinApp.h"
#include "platform/afx/WindowSystem.h"
#include "platform/afx/WindowTable.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// The system command is in the upper 12 bits; Windows uses the low four internally.
constexpr UINT kSysCommandMask = 0xFFF0;

// Children go first, so that no window outlives its parent. The attached object lets go of the
// window, and the application forgets a main window that is gone; the temporary object goes
// with the window's entry.
void DestroyHandle(HWND hwnd) {
    for (HWND child : WindowTable::Children(hwnd))
        DestroyHandle(child);
    WindowEntry* entry = WindowTable::Find(hwnd);
    if (entry == nullptr)
        return;
    if (entry->permanent != nullptr) {
        CWinApp* app = AfxGetApp();
        if (app != nullptr && app->m_pMainWnd == entry->permanent)
            app->m_pMainWnd = nullptr;
        entry->permanent->m_hWnd = nullptr;
    }
    WindowTable::Remove(hwnd);
}

} // namespace

CWnd::~CWnd() {
    // An object that still holds a handle destroys the window, and its children, along with
    // itself.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    WindowEntry* entry = WindowTable::Find(hWnd);
    if (entry == nullptr)
        return nullptr;
    // A permanent object takes precedence; otherwise one temporary object per handle is made once,
    // owned by the table entry, and reused.
    if (entry->permanent != nullptr)
        return entry->permanent;
    if (!entry->temporary) {
        entry->temporary.reset(new CWnd);
        entry->temporary->m_hWnd = hWnd;
    }
    return entry->temporary.get();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    WindowEntry* entry = WindowTable::Find(hWnd);
    return entry ? entry->permanent : nullptr;
}

BOOL CWnd::Attach(HWND hWndNew) {
    WindowEntry* entry = WindowTable::Find(hWndNew);
    // Refused when this object already has a window, the handle is unknown, or another object is
    // attached to it.
    if (m_hWnd != nullptr || entry == nullptr || entry->permanent != nullptr)
        return FALSE;
    entry->permanent = this;
    m_hWnd = hWndNew;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (WindowTable::Find(m_hWnd) == nullptr)
        return FALSE;
    DestroyHandle(m_hWnd);
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is dispatched at once to this object's WindowProc, not queued; a window no
    // longer in the table gets 0.
    if (WindowTable::Find(m_hWnd) == nullptr)
        return 0;
    return WindowProc(message, wParam, lParam);
}

void CWnd::SetWindowText(LPCSTR lpszString) {
    if (WindowEntry* entry = WindowTable::Find(m_hWnd); entry && entry->peer)
        entry->peer->SetText(lpszString ? lpszString : "");
}

void CWnd::GetWindowText(CString& rString) const {
    WindowEntry* entry = WindowTable::Find(m_hWnd);
    rString = entry && entry->peer ? entry->peer->GetText().c_str() : "";
}

CWnd* CWnd::GetDlgItem(int nID) const {
    for (HWND child : WindowTable::Children(m_hWnd)) {
        // Returns the first child whose id matches, possibly as a temporary object from
        // FromHandle.
        if (WindowTable::Find(child)->id == nID)
            return FromHandle(child);
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    WindowEntry* entry = WindowTable::Find(m_hWnd);
    return entry ? entry->id : 0;
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (WindowEntry* entry = WindowTable::Find(m_hWnd); entry && entry->peer)
        entry->peer->SetFocus();
    return previous;
}

CWnd* CWnd::GetFocus() {
    return FromHandle(AfxGetWindowSystem().GetFocus());
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    WindowEntry* entry = WindowTable::Find(m_hWnd);
    if (entry == nullptr || !entry->peer)
        return FALSE;
    // Returns whether the window was disabled before the call, not whether the call worked.
    const BOOL wasDisabled = !entry->peer->IsEnabled();
    entry->peer->Enable(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    WindowEntry* entry = WindowTable::Find(m_hWnd);
    return entry && entry->peer && entry->peer->IsEnabled();
}

BOOL CWnd::IsIconic() const {
    const DialogPeer* peer = WindowTable::FindPeer<DialogPeer>(m_hWnd);
    return peer && peer->IsIconic();
}

void CWnd::GetClientRect(RECT* lpRect) const {
    WindowEntry* entry = WindowTable::Find(m_hWnd);
    *lpRect = entry && entry->peer ? entry->peer->GetClientRect() : RECT{0, 0, 0, 0};
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    // DoDataExchange is empty here; subclasses move values between controls and members, and any
    // failure recorded in dx makes the result FALSE.
    CDataExchange dx{this, bSaveAndValidate};
    DoDataExchange(&dx);
    return !dx.Failed();
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handlers may send further messages, so the one being dispatched is kept per call.
    const Message outer = m_currentMessage;
    m_currentMessage = {message, wParam, lParam};
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    m_currentMessage = outer;
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        // A command no handler takes falls through to DefWindowProc; a handled one returns 0.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, 0, 0);
    if (entry == nullptr)
        return FALSE;
    *pResult = entry->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // Low word is the control id, high word the notification code: wParam 0x00010064 gives id 100,
    // code 1.
    const UINT nID = static_cast<WORD>(wParam);
    const int nCode = static_cast<WORD>(wParam >> 16);
    return OnCmdMsg(nID, nCode);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowEntry* entry = WindowTable::Find(m_hWnd);
    if (entry == nullptr)
        return 0;
    // Non-dialog peers get the dialog-only defaults below as no-ops returning 0.
    auto* dialog = dynamic_cast<DialogPeer*>(entry->peer.get());
    switch (message) {
    case WM_SETICON:
        if (dialog == nullptr)
            return 0;
        return reinterpret_cast<LRESULT>(
            dialog->SetIcon(wParam == ICON_BIG, reinterpret_cast<HICON>(lParam)));
    case WM_SYSCOMMAND:
        return DefSysCommand(static_cast<UINT>(wParam));
    case WM_CLOSE:
        // WM_CLOSE destroys the window by default, so a subclass that handles WM_CLOSE itself
        // keeps it open.
        DestroyWindow();
        return 0;
    case WM_ICONERASEBKGND:
        if (dialog == nullptr)
            return 0;
        dialog->EraseBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case EM_LIMITTEXT:
        if (auto* edit = dynamic_cast<EditPeer*>(entry->peer.get()))
            edit->SetTextLimit(static_cast<int>(wParam));
        return 0;
    default:
        // WM_PAINT among others: the platform has painted the window as usual already.
        return 0;
    }
}

LRESULT CWnd::DefSysCommand(UINT nID) {
    DialogPeer* peer = WindowTable::FindPeer<DialogPeer>(m_hWnd);
    if (peer == nullptr)
        return 0;
    // Commands not listed, such as maximise or size, are ignored and return 0 like the handled
    // ones.
    switch (nID & kSysCommandMask) {
    case SC_MINIMIZE:
        peer->Minimize();
        break;
    case SC_RESTORE:
        peer->Restore();
        break;
    case SC_MOVE:
        peer->BeginMove();
        break;
    case SC_CLOSE:
        // SC_CLOSE goes through WM_CLOSE rather than destroying directly, so a WM_CLOSE handler in
        // the map can still refuse.
        SendMessage(WM_CLOSE);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CWnd::Default() {
    // Replays the message WindowProc is dispatching, so this is meaningful only from within a
    // handler.
    return DefWindowProc(m_currentMessage.message, m_currentMessage.wParam,
                         m_currentMessage.lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}

void CWnd::OnPaint() {
    Default();
}

HCURSOR CWnd::OnQueryDragIcon() {
    // The default result here is 0, so there is no drag icon unless a subclass supplies one.
    return reinterpret_cast<HCURSOR>(Default());
}
