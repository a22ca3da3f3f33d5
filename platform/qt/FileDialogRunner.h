#pragma once

#include <optional>
#include <string>

#include "platform/afx/WindowSystem.h"

// Runs the Open or Save As dialog the request describes, application-modal over its owner,
// and returns the path accepted or nothing when it was cancelled. With the overwrite prompt, a
// Save dialog that names an existing file asks first, and on No the dialog comes back.
std::optional<std::string> RunFileDialog(const FileDialogRequest& request);
