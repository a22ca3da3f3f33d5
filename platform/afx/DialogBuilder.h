#pragma once

#include "platform/afx/CDialog.h"

// Makes the dialog's window and its controls from template nIDTemplate of the program's
// resources and attaches the dialog to it, hidden. FALSE, with nothing made, when the template
// is missing or malformed, names something this layer cannot show, or a control cannot be
// created (an ActiveX control among them, from the template's init data).
BOOL BuildDialogWindow(CDialog& dialog, UINT nIDTemplate, HWND owner);
