#pragma once

#include "platform/win32/WinDefs.h"
#include "platform/win32/WinTypes.h"

// SM_CXICON and SM_CYICON: the size icons are drawn at, from the platform's style.
int GetSystemMetrics(int nIndex);
