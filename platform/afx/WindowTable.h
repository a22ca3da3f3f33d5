#pragma once

#include <memory>
#include <vector>

#include "platform/afx/CMenu.h"
#include "platform/afx/CWnd.h"
#include "platform/afx/WindowPeer.h"

enum class WindowKind { Dialog, PushButton, Edit, Static, HostedControl };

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
    std::unique_ptr<CWnd> temporary;
    // Made on the first GetSystemMenu.
    std::unique_ptr<CMenu> systemMenu;
};

// The process's windows by handle. Handles are numbers counted up from a base and never reused,
// so they fit in 32 bits and a stale one finds nothing.
class WindowTable {
public:
    // A new entry without a peer yet.
    static HWND Allocate(WindowKind kind, HWND parent, int id, DWORD style);
    static WindowEntry* Find(HWND hwnd);
    static void Remove(HWND hwnd);
    // The windows whose parent is `parent`, in the order they were made.
    static std::vector<HWND> Children(HWND parent);

    template <class Peer> static Peer* FindPeer(HWND hwnd) {
        WindowEntry* entry = Find(hwnd);
        return entry ? dynamic_cast<Peer*>(entry->peer.get()) : nullptr;
    }
};
