#pragma once

#include <string>
#include <vector>

#include "platform/afx/CDialog.h"

// What the platform's windows report to the framework; each becomes the message Windows
// would send. No exception leaves these functions: what a handler throws ends the event's
// handling, which counts as done, with its text on standard error and the framework's failure
// box.

// A push button was clicked: its parent gets WM_COMMAND with BN_CLICKED.
void AfxOnButtonClicked(HWND button) noexcept;
// A key the dialog manager handles reached a dialog.
void AfxOnDialogKey(HWND dialog, DialogKey key) noexcept;
// A right click on the window's background, at a point on the screen: its system menu.
void AfxOnBackgroundContextClick(HWND window, POINT at) noexcept;
// The window paints its client area: WM_PAINT.
void AfxOnPaint(HWND window) noexcept;
// The caption's close box: WM_SYSCOMMAND with SC_CLOSE.
void AfxOnCloseBox(HWND window) noexcept;
// Files were dropped on the window: WM_DROPFILES with a handle over their paths, which the
// handler owns.
void AfxOnDropFiles(HWND window, std::vector<std::string> paths) noexcept;
