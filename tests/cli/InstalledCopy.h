#pragma once

#include <string>

// Lays out a copy of the built velorin-convert under prefix as an install does: bin/, and
// lib/velorin with the build's own LAME library when it has one. Every user may pass through
// the folders and run the copy, so a user who can't enter the build folder runs it as well.
// Returns the copy's path, or an empty string when the layout failed.
std::string InstallCopyOfTheCommand(const std::string& prefix);
