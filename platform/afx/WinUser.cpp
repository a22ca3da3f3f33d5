/*
 * Forwards to the installed window system, which must already be installed.
 */
#include "platform/afx/WinUser.h"

#include "platform/afx/WindowSystem.h"

int GetSystemMetrics(int nIndex) {
    return AfxGetWindowSystem().GetSystemMetrics(nIndex);
}
