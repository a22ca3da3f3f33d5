#pragma once

#include "platform/win32/WinTypes.h"

// Where a window of the given size goes to stand centred over `over` (or over the work area
// when null), moved back inside the work area where it would leave it. Returns its top left.
POINT CenteredPosition(int width, int height, const RECT* over, const RECT& workArea);
