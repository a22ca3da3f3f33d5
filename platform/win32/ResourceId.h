#pragma once

#include <string>
#include <utility>

#include "WinTypes.h"

// A field that holds either a 16-bit ordinal or text: a resource's type or name, a dialog's
// menu, window class or title. Text is UTF-8 and empty when the field is absent.
struct ResourceId {
    static ResourceId Ordinal(WORD value) { return {true, value, {}}; }
    static ResourceId Text(std::string value) { return {false, 0, std::move(value)}; }

    bool isOrdinal{false};
    WORD ordinal{0};
    std::string text;

    bool operator==(const ResourceId&) const = default;
};
