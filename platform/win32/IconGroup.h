#pragma once

#include <optional>
#include <span>
#include <vector>

#include "WinTypes.h"

// An icon group (RT_GROUP_ICON): the directory of the images that make one icon, each image
// stored as its own RT_ICON resource.
struct IconGroupEntry {
    // 0 stands for 256 pixels.
    BYTE width{0};
    BYTE height{0};
    BYTE colorCount{0};
    WORD planes{0};
    WORD bitCount{0};
    DWORD bytesInRes{0};
    // The RT_ICON resource holding the image.
    WORD id{0};
};

// One image as stored: a PNG file, or a BMP DIB (header, colour bits, then the AND mask).
struct IconImage {
    IconGroupEntry entry;
    std::span<const BYTE> bytes;
};

// The group's entries, or nothing when the bytes are not a complete icon directory.
std::optional<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const BYTE> bytes);

// The images of the program's icon group `name`, or nothing when the group or one of its
// images is missing or malformed.
std::optional<std::vector<IconImage>> LoadIconImages(HINSTANCE hInstance, LPCSTR name);
