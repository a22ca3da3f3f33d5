/*
 * Builds a menu's item list by appending, and enables or greys items by their id.
 */
#include "platform/afx/CMenu.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    // Flags must equal MF_SEPARATOR or MF_STRING exactly; a combination with other flags is
    // refused.
    if (nFlags == MF_SEPARATOR) {
        m_items.push_back({true, 0, {}, true});
        return TRUE;
    }
    if (nFlags != MF_STRING || lpszNewItem == nullptr)
        return FALSE;
    m_items.push_back({false, static_cast<UINT>(nIDNewItem), lpszNewItem, true});
    return TRUE;
}

void CMenu::EnableItem(UINT id, bool enable) {
    for (Item& item : m_items) {
        if (!item.separator && item.id == id)
            item.enabled = enable;
    }
}
