#pragma once

// A command that keeps the UI thread from its event loop for long (a conversion runs inside
// one) would leave the program's windows unpainted and unable to answer the window manager,
// which then offers to kill a program that is only busy. The paths such a command calls into
// serve the pending paint and window-manager events here, once the loop has been away for a
// while; keyboard and mouse input meanwhile is dropped, since the command is still running.
void ServeWindowsWhileBusy();
