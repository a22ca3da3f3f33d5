#pragma once

// The Win32 base types the code written against the framework's vocabulary uses.
// Widths are those of the 32-bit Windows ABI: DWORD and LONG stay 32 bits on LP64.

#include <cstdint>

typedef int BOOL;
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef std::int32_t LONG;
typedef char* LPSTR;
typedef const char* LPCSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;

// Handles are opaque pointers; each incomplete struct keeps one kind from mixing with another.
// Window handles are small numbers from the layer's handle table, so they fit in 32 bits.
#define VELORIN_DECLARE_HANDLE(name)                                                               \
    struct name##__;                                                                               \
    typedef name##__* name
VELORIN_DECLARE_HANDLE(HINSTANCE);
VELORIN_DECLARE_HANDLE(HWND);
VELORIN_DECLARE_HANDLE(HICON);
VELORIN_DECLARE_HANDLE(HDC);
VELORIN_DECLARE_HANDLE(HDROP);
#undef VELORIN_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
