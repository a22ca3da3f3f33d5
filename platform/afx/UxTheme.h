#pragma once

#include "platform/win32/Automation.h"

// With two empty strings, draws the window without visual styles: Qt's classic "Windows"
// style. Only hosted ActiveX controls take it here; any other window or theme name gives
// E_INVALIDARG.
HRESULT SetWindowTheme(HWND hwnd, const wchar_t* pszSubAppName, const wchar_t* pszSubIdList);
