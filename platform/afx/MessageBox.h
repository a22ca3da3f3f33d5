#pragma once

#include "platform/win32/WinDefs.h"
#include "platform/win32/WinTypes.h"

// The framework's message box: the application's name as caption, owned by the dialog the
// user is working in (else the main window), one OK button. The icon is the one the type
// names, and the exclamation mark when it names none. Returns IDOK.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of string nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
