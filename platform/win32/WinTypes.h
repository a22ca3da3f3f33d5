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
typedef const char* LPCSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A module handle is an opaque pointer; the incomplete struct keeps it from mixing with other
// handle types.
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
