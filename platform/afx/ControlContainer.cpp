/*
 * One process-wide flag gates hosting, and nothing here clears it. A control also needs a parent
 * with a platform peer: WindowTable::Create hands out the handle, and the window system builds the
 * control under that peer with its class, style, rect and state.
 */
#include "platform/afx/ControlContainer.h"

#include "platform/afx/WindowSystem.h"
#include "platform/afx/WindowTable.h"

namespace {

bool g_containerEnabled = false;

} // namespace

void AfxEnableControlContainer() {
    g_containerEnabled = true;
}

HWND AfxCreateHostedControl(HWND parent, int id, DWORD style, const std::string& clsid,
                            const RECT& rect, const std::vector<BYTE>* state) {
    WindowEntry* parentEntry = WindowTable::Find(parent);
    if (!g_containerEnabled || parentEntry == nullptr || !parentEntry->peer)
        return nullptr;
    return WindowTable::Create(WindowKind::HostedControl, parent, id, style, [&](HWND hwnd) {
        return AfxGetWindowSystem().CreateHostedControl(
            hwnd, *parentEntry->peer, HostedControlSetup{clsid, style, rect, state});
    });
}
