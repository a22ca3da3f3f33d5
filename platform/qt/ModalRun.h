#pragma once

#include <functional>

class QDialog;
class QWidget;

// Runs a modal window to its end as Windows does around one: once it has closed, the windows
// it uncovered are painted and the keyboard focus is back on the control that had it, with or
// without a window manager, before the caller goes on. Returns what exec() returns.
int RunModal(QDialog& dialog);

// A test seam, which the program never sets: the hook is called with every modal window once
// it is up, from inside its modal loop, so that a test can act there as the user would.
using ModalHook = std::function<void(QWidget& modal)>;
void AfxSetModalHook(ModalHook hook);
// For a modal about to enter a loop of its own (a popup menu's exec): calls the hook from there.
void PostModalHook(QWidget& modal);
