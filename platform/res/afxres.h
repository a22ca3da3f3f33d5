#pragma once

// The framework's own resource ids, and the Win32 constants a resource script names.
// An application's script includes this header and the framework's script, afxres.rc.

#include "../win32/WinDefs.h"

// Applications number their own strings below 0xE000, so the framework's message texts take
// string ids from 0xF100 up.
#define AFX_IDP_PARSE_STRING_SIZE 0xF100
#define AFX_IDP_FAILED_TO_LAUNCH_HELP 0xF101
#define AFX_IDP_INTERNAL_FAILURE 0xF102
