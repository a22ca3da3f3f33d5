// CWnd's side of files dropped from the desktop.
#include "platform/afx/CWnd.h"
#include "platform/afx/WindowTable.h"

void CWnd::DragAcceptFiles(BOOL bAccept) {
    if (WindowEntry* entry = WindowTable::Find(m_hWnd); entry && entry->peer)
        entry->peer->AcceptFiles(bAccept != FALSE);
}
