/*
 * Keeps the one installed window system in a global pointer that it does not own.
 */
#include "platform/afx/WindowSystem.h"

#include <cassert>

namespace {

WindowSystem* g_windowSystem = nullptr;

} // namespace

void AfxSetWindowSystem(WindowSystem* system) {
    g_windowSystem = system;
}

WindowSystem& AfxGetWindowSystem() {
    assert(g_windowSystem != nullptr);
    return *g_windowSystem;
}
