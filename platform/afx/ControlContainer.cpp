#include "platform/afx/ControlContainer.h"

#include "platform/afx/WindowSystem.h"
#include "platform/afx/WindowTable.h"

namespace {

bool g_containerEnabled = false;

} // namespace

void AfxEnableControlContainer() {
    g_containerEnabled = true;
}

bool AfxIsControlContainerEnabled() {
    return g_containerEnabled;
}

HWND AfxCreateHostedControl(HWND parent, int id, DWORD style, const std::string& clsid,
                            const RECT& rect, const std::vector<BYTE>* state) {
    WindowEntry* parentEntry = WindowTable::Find(parent);
    if (!g_containerEnabled || parentEntry == nullptr || !parentEntry->peer)
        return nullptr;
    const HWND hwnd = WindowTable::Allocate(WindowKind::HostedControl, parent, id, style);
    std::unique_ptr<HostedControlPeer> peer = AfxGetWindowSystem().CreateHostedControl(
        hwnd, *parentEntry->peer, HostedControlSetup{clsid, style, rect, state});
    if (!peer) {
        WindowTable::Remove(hwnd);
        return nullptr;
    }
    WindowTable::Find(hwnd)->peer = std::move(peer);
    return hwnd;
}
