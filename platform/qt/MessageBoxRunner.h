#pragma once

#include <string>
#include <vector>

#include "platform/afx/WindowSystem.h"

enum class BoxButton { Ok, Yes, No };

// Shows an application-modal message box over the owner's window with the buttons given, the
// first of them the default one, and returns the button pressed. Escape presses No when there
// is one, else OK.
BoxButton RunMessageBox(HWND owner, const std::string& text, const std::string& caption,
                        MessageBoxIcon icon, const std::vector<BoxButton>& buttons);
