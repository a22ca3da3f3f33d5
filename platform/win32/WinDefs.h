#pragma once

// The Win32 constants that the framework and resource scripts name, with the values Microsoft
// documents. Plain #defines, so the resource compiler's preprocessor takes them as well as C++.

// Window styles.
#define WS_POPUP 0x80000000
#define WS_CHILD 0x40000000
#define WS_VISIBLE 0x10000000
#define WS_DISABLED 0x08000000
#define WS_BORDER 0x00800000
#define WS_CAPTION 0x00C00000
#define WS_SYSMENU 0x00080000
#define WS_GROUP 0x00020000
#define WS_TABSTOP 0x00010000
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000
#define WS_EX_APPWINDOW 0x00040000

// Dialog styles. DS_SHELLFONT is how a template asks for the shell's dialog font.
#define DS_SETFONT 0x40
#define DS_MODALFRAME 0x80
#define DS_FIXEDSYS 0x0008
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Control styles.
#define BS_PUSHBUTTON 0x00000000
#define BS_DEFPUSHBUTTON 0x00000001
#define BS_TYPEMASK 0x0000000F
#define SS_LEFT 0x00000000
#define SS_ICON 0x00000003
#define SS_TYPEMASK 0x0000001F
#define SS_NOPREFIX 0x00000080
#define ES_LEFT 0x0000
#define ES_AUTOHSCROLL 0x0080
#define ES_READONLY 0x0800

// Command and control ids.
#define IDOK 1
#define IDCANCEL 2
#define IDC_STATIC (-1)
#define ID_HELP 0xE146

// Messages and notifications.
#define WM_CLOSE 0x0010
#define WM_PAINT 0x000F
#define WM_ICONERASEBKGND 0x0027
#define WM_QUERYDRAGICON 0x0037
#define WM_SETICON 0x0080
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_DROPFILES 0x0233
#define EM_LIMITTEXT 0x00C5
#define BN_CLICKED 0

// System commands and menu item flags.
#define SC_MINIMIZE 0xF020
#define SC_MOVE 0xF010
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
#define MF_STRING 0x00000000
#define MF_SEPARATOR 0x00000800

// Message box types.
#define MB_OK 0x00000000
#define MB_ICONHAND 0x00000010
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONINFORMATION 0x00000040

// Icons, system metrics and file dialog flags.
#define ICON_SMALL 0
#define ICON_BIG 1
#define SM_CXICON 11
#define SM_CYICON 12
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004

// Languages: a LANGUAGE statement names the primary and sub-language; in C++ a LANGID packs
// both (the resource compiler has no shift operator).
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_ENGLISH_US 0x01
#define MAKELANGID(primary, sub) (((sub) << 10) | (primary))

// Version resources.
#define VS_VERSION_INFO 1
#define VS_FFI_FILEFLAGSMASK 0x0000003F
#define VOS_NT_WINDOWS32 0x00040004
#define VFT_APP 0x00000001

// The manifest a program's loader reads.
#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1

// Resource types: numbers in a script, MAKEINTRESOURCE values in C++.
#ifdef RC_INVOKED
#define RT_ICON 3
#define RT_DIALOG 5
#define RT_STRING 6
#define RT_GROUP_ICON 14
#define RT_VERSION 16
#define RT_MANIFEST 24
#define RT_DLGINIT 240
// rc.exe knows DLGINIT as a keyword for type 240; llvm-rc would store it as a type named
// "DLGINIT", which the framework never looks up.
#define DLGINIT 240
#else
#include <cstdint>

#include "WinTypes.h"

// A 16-bit resource id carried in a string pointer, as the resource functions take it.
#define MAKEINTRESOURCEA(i)                                                                        \
    (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) ((reinterpret_cast<std::uintptr_t>(r) >> 16) == 0)

// WM_COMMAND's wParam: the command or control id below, the notification code above.
#define MAKEWPARAM(low, high)                                                                      \
    (static_cast<WPARAM>(static_cast<WORD>(low)) |                                                 \
     (static_cast<WPARAM>(static_cast<WORD>(high)) << 16))

#define RT_ICON MAKEINTRESOURCE(3)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_MANIFEST MAKEINTRESOURCE(24)
#define RT_DLGINIT MAKEINTRESOURCE(240)
#endif
