// CWnd's system menu: the standard entries of the window's style, and the popup that sends
// the chosen entry's WM_SYSCOMMAND.
#include <memory>

#include "platform/afx/CWnd.h"
#include "platform/afx/WindowTable.h"

namespace {

std::unique_ptr<CMenu> MakeStandardSystemMenu(DWORD style) {
    auto menu = std::make_unique<CMenu>();
    const bool minimizable = (style & WS_MINIMIZEBOX) != 0;
    if (minimizable)
        menu->AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    menu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
    if (minimizable)
        menu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return menu;
}

} // namespace

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    WindowEntry* entry = WindowTable::Find(m_hWnd);
    if (entry == nullptr || entry->kind != WindowKind::Dialog || !(entry->style & WS_SYSMENU))
        return nullptr;
    if (bRevert) {
        entry->systemMenu.reset();
        return nullptr;
    }
    if (!entry->systemMenu)
        entry->systemMenu = MakeStandardSystemMenu(entry->style);
    return entry->systemMenu.get();
}

void CWnd::ShowSystemMenu(const POINT* at) {
    CMenu* menu = GetSystemMenu(FALSE);
    DialogPeer* peer = WindowTable::FindPeer<DialogPeer>(m_hWnd);
    if (menu == nullptr || peer == nullptr)
        return;
    // What a minimised window can do differs from what a normal one can.
    const bool iconic = peer->IsIconic();
    menu->EnableItem(SC_RESTORE, iconic);
    menu->EnableItem(SC_MOVE, !iconic);
    menu->EnableItem(SC_MINIMIZE, !iconic);
    const UINT chosen = peer->TrackMenu(*menu, at);
    if (chosen != 0)
        SendMessage(WM_SYSCOMMAND, chosen, 0);
}
