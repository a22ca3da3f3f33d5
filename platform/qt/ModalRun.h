#pragma once

class QDialog;

// Runs a modal window to its end as Windows does around one: once it has closed, the windows
// it uncovered are painted and the keyboard focus is back on the control that had it, with or
// without a window manager, before the caller goes on. Returns what exec() returns.
int RunModal(QDialog& dialog);
