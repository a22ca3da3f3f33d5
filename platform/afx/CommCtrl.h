#pragma once

#include "platform/win32/WinTypes.h"

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};

#define ICC_WIN95_CLASSES 0x000000FF

// The controls dialogs use (buttons, edits, statics, the progress control) are always there,
// so this only checks its argument: TRUE when dwSize is the structure's size.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
