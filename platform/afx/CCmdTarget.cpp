/*
 * Supplies the root of every message-map chain, an empty map with no base. FindMessageEntry walks
 * from a class's own map down to this root, and OnCmdMsg dispatches WM_COMMAND through that walk.
 */
#include "platform/afx/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

// A map's entries end at the first entry whose nMessage is 0, so this one-entry array is a map
// with no entries.
const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, nullptr}};
const AFX_MSGMAP kRootMap = {nullptr, &kNoEntries[0]};

} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    return &kRootMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    const AFX_MSGMAP_ENTRY* entry =
        FindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (entry == nullptr)
        return FALSE;
    entry->pfn(this, 0, 0);
    return TRUE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT nMessage,
                                                     UINT nCode, UINT nID) {
    // A map reaches its base through pfnGetBaseMap, and a null function pointer ends the walk just
    // as a null map does.
    for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nMessage != 0; ++entry) {
            if (entry->nMessage != nMessage)
                continue;
            if (nMessage != WM_COMMAND)
                return entry;
            // The id must lie in the entry's range nID to nLastID inclusive, so one entry can take
            // a run of consecutive commands.
            if (entry->nCode == nCode && nID >= entry->nID && nID <= entry->nLastID)
                return entry;
        }
    }
    return nullptr;
}
