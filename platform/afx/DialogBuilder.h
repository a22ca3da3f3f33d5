#pragma once

#include <optional>

#include "platform/afx/CDialog.h"
#include "platform/afx/WindowSystem.h"
#include "platform/win32/DialogTemplate.h"

// Makes the dialog's window and its controls from template nIDTemplate of the program's
// resources and attaches the dialog to it, hidden. FALSE, with nothing made, when the template
// is missing or malformed, names something this layer cannot show, or a control cannot be
// created (an ActiveX control among them, from the template's init data).
BOOL BuildDialogWindow(CDialog& dialog, UINT nIDTemplate, HWND owner);

// How the layer shows a template item of a predefined class (button, edit, static), or nothing
// for one it cannot show.
std::optional<ControlKind> PredefinedControlKind(const DialogItemTemplate& item);
