#pragma once

#include <memory>
#include <vector>

#include "platform/afx/CMenu.h"
#include "platform/afx/CWnd.h"
#include "platform/afx/WindowPeer.h"

enum class WindowKind { Dialog, PushButton, Edit, Static, HostedControl };

// Deletes the object CWnd::FromHandle made, detached first: it stands for the window without
// owning it, so going with the window's entry it must not destroy the window again.
struct TemporaryWndDelete {
    void operator()(CWnd* wnd) const {
        wnd->m_hWnd = nullptr;
        delete wnd;
    }
};

// One window: its peer, its place among its siblings and the CWnd objects that stand for it.
struct WindowEntry {
    WindowKind kind{WindowKind::Dialog};
    HWND parent{nullptr};
    int id{0};
    DWORD style{0};
    std::unique_ptr<WindowPeer> peer;
    // The object attached with CWnd::Attach, if any.
    CWnd* permanent{nullptr};
    // The object CWnd::FromHandle made for a window without one; it lives as long as the window.
    std::unique_ptr<CWnd, TemporaryWndDelete> temporary;
    // Made on the first GetSystemMenu.
    std::unique_ptr<CMenu> systemMenu;
};

// The process's windows by handle.
class WindowTable {
public:
    // A new window with the peer makePeer(hwnd) returns; the handle comes first, as the platform
    // makes the peer for it. Null, with nothing left in the table, when there is no peer.
    template <class MakePeer>
    static HWND Create(WindowKind kind, HWND parent, int id, DWORD style, MakePeer makePeer) {
        const HWND hwnd = Allocate(kind, parent, id, style);
        std::unique_ptr<WindowPeer> peer = makePeer(hwnd);
        if (!peer) {
            Remove(hwnd);
            return nullptr;
        }
        Find(hwnd)->peer = std::move(peer);
        return hwnd;
    }
    static WindowEntry* Find(HWND hwnd);
    static void Remove(HWND hwnd);
    // The windows whose parent is `parent`, in the order they were made.
    static std::vector<HWND> Children(HWND parent);

    template <class Peer> static Peer* FindPeer(HWND hwnd) {
        WindowEntry* entry = Find(hwnd);
        return entry ? dynamic_cast<Peer*>(entry->peer.get()) : nullptr;
    }

private:
    static HWND Allocate(WindowKind kind, HWND parent, int id, DWORD style);
};
