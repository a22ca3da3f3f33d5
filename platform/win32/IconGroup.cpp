/*
 * Reads an icon group directory and gathers the images it names. ParseIconGroup checks the 6-byte
 * header and then reads count 14-byte entries. LoadIconImages finds the group by name, parses it,
 * and looks up each entry's RT_ICON resource by id, so images come back in directory order. A
 * missing or malformed part at any step empties the whole result.
 */
#include "IconGroup.h"

#include "ResourceReader.h"
#include "Resources.h"

namespace {

// GRPICONDIR's type: 1 for icons, 2 for cursors.
constexpr WORD kIconType = 1;

std::optional<IconGroupEntry> ReadEntry(ResourceReader& reader) {
    IconGroupEntry entry;
    // The skipped byte is the reserved byte between the colour count and the planes.
    if (reader.Read(entry.width) && reader.Read(entry.height) && reader.Read(entry.colorCount) &&
        reader.Skip(1) && reader.Read(entry.planes) && reader.Read(entry.bitCount) &&
        reader.Read(entry.bytesInRes) && reader.Read(entry.id))
        return entry;
    return std::nullopt;
}

} // namespace

std::optional<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const BYTE> bytes) {
    ResourceReader reader{bytes};
    WORD reserved = 0;
    WORD type = 0;
    WORD count = 0;
    // Cursor groups, and any header whose reserved word is not 0, are refused.
    if (!reader.Read(reserved) || !reader.Read(type) || !reader.Read(count) || reserved != 0 ||
        type != kIconType)
        return std::nullopt;
    std::vector<IconGroupEntry> entries;
    for (WORD i = 0; i < count; ++i) {
        const std::optional<IconGroupEntry> entry = ReadEntry(reader);
        if (!entry)
            return std::nullopt;
        entries.push_back(*entry);
    }
    return entries;
}

std::optional<std::vector<IconImage>> LoadIconImages(HINSTANCE hInstance, LPCSTR name) {
    const std::optional<std::span<const BYTE>> group =
        FindResourceData(hInstance, RT_GROUP_ICON, name);
    if (!group)
        return std::nullopt;
    const std::optional<std::vector<IconGroupEntry>> entries = ParseIconGroup(*group);
    if (!entries)
        return std::nullopt;
    std::vector<IconImage> images;
    for (const IconGroupEntry& entry : *entries) {
        const std::optional<std::span<const BYTE>> image =
            FindResourceData(hInstance, RT_ICON, MAKEINTRESOURCE(entry.id));
        // A single missing image fails the whole icon; it is not skipped.
        if (!image)
            return std::nullopt;
        // Only the span is stored, not a copy of the image bytes, so an IconImage is usable only
        // while the data it views exists.
        images.push_back({entry, *image});
    }
    return images;
}
