/*
 * Wraps a dialog's paint: construction begins it, destruction ends it, and DrawIcon draws through
 * the window system.
 */
#include "platform/afx/CPaintDC.h"

#include "platform/afx/CWnd.h"
#include "platform/afx/WindowSystem.h"
#include "platform/afx/WindowTable.h"

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    if (m_hDC == nullptr || hIcon == nullptr)
        return FALSE;
    AfxGetWindowSystem().DrawIcon(m_hDC, x, y, hIcon);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd{pWnd->m_hWnd} {
    // Other windows get no context, so DrawIcon returns FALSE and the destructor ends nothing.
    if (DialogPeer* peer = WindowTable::FindPeer<DialogPeer>(m_hWnd))
        m_hDC = peer->BeginPaint();
}

CPaintDC::~CPaintDC() {
    if (DialogPeer* peer = WindowTable::FindPeer<DialogPeer>(m_hWnd); peer && m_hDC)
        peer->EndPaint(m_hDC);
}
