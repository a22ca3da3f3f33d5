#pragma once

#include <optional>
#include <span>
#include <vector>

#include "WinTypes.h"

// A dialog's init data (resource type 240): messages the framework sends to its controls as
// the dialog is created, each with a block of bytes, such as a control's persisted state.
struct DialogInitEntry {
    WORD controlId{0};
    WORD message{0};
    std::vector<BYTE> data;
};

// The entries in order, or nothing when the data is cut short or its closing zero is missing.
std::optional<std::vector<DialogInitEntry>> ParseDialogInitData(std::span<const BYTE> bytes);
