#pragma once

// Types and values of the framework's vocabulary that the Win32 headers do not give.

#include <cstdint>

#include "platform/win32/WinDefs.h"
#include "platform/win32/WinTypes.h"

typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;

// CWinApp::m_dwRestartManagerSupportFlags: restart the application after the session restores
// it. Recovery, autosave and the reopening of files are not offered.
#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01
