#pragma once

#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

// Lets windows and dialogs host ActiveX controls. Until it is called, creating a control
// fails, and so does every dialog whose template holds one.
void AfxEnableControlContainer();

// Creates the control of class clsid (a CLSID in braces) as child `id` of parent, at rect in
// the parent's client pixels, and hands it its persisted state when there is one. Null when
// the container is not enabled, no control is registered for the class or the control rejects
// its state.
HWND AfxCreateHostedControl(HWND parent, int id, DWORD style, const std::string& clsid,
                            const RECT& rect, const std::vector<BYTE>* state);
