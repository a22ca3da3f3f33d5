#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ResourceId.h"
#include "WinTypes.h"

// A dialog resource in the extended template format (DLGTEMPLATEEX and its items), with
// strings as UTF-8. Positions and sizes are in dialog units.

// The predefined window classes an item names by atom instead of by string.
enum class DialogClassAtom : WORD {
    Button = 0x0080,
    Edit = 0x0081,
    Static = 0x0082,
    ListBox = 0x0083,
    ScrollBar = 0x0084,
    ComboBox = 0x0085,
};

struct DialogFont {
    WORD pointSize{0};
    WORD weight{0};
    BYTE italic{0};
    BYTE charset{0};
    std::string typeface;
};

struct DialogItemTemplate {
    DWORD helpId{0};
    DWORD exStyle{0};
    DWORD style{0};
    std::int16_t x{0};
    std::int16_t y{0};
    std::int16_t cx{0};
    std::int16_t cy{0};
    DWORD id{0};
    // An atom (DialogClassAtom) or a class name, such as a control's CLSID in braces.
    ResourceId windowClass;
    // Text, or the ordinal of a resource such as an icon.
    ResourceId title;
    std::vector<BYTE> creationData;
};

struct DialogTemplate {
    DWORD helpId{0};
    DWORD exStyle{0};
    DWORD style{0};
    std::int16_t x{0};
    std::int16_t y{0};
    std::int16_t cx{0};
    std::int16_t cy{0};
    ResourceId menu;
    ResourceId windowClass;
    std::string title;
    // Present when the style has DS_SETFONT (which DS_SHELLFONT includes).
    std::optional<DialogFont> font;
    std::vector<DialogItemTemplate> items;
};

// The template, or nothing when the bytes are not a complete extended dialog template.
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> bytes);
