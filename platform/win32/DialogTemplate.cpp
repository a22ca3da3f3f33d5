/*
 * Parses an extended dialog template from raw bytes: the header, then the font block when the
 * style asks for it, then the items. One ResourceReader carries the position through every step,
 * so fields are taken in stored order. Any short or malformed read makes the whole parse return
 * nothing rather than a partial template.
 */
#include "DialogTemplate.h"

#include "ResourceReader.h"
#include "WinDefs.h"

namespace {

// An extended template opens with version 1 and the signature 0xFFFF, where the older format
// has its style.
constexpr WORD kExtendedVersion = 1;
constexpr WORD kExtendedSignature = 0xFFFF;

// The fields are read in stored order; if one falls short, the partly filled font is dropped.
std::optional<DialogFont> ReadFont(ResourceReader& reader) {
    DialogFont font;
    if (reader.Read(font.pointSize) && reader.Read(font.weight) && reader.Read(font.italic) &&
        reader.Read(font.charset) && reader.Read(font.typeface))
        return font;
    return std::nullopt;
}

// Each item starts on a DWORD boundary of the template.
std::optional<DialogItemTemplate> ReadItem(ResourceReader& reader) {
    DialogItemTemplate item;
    WORD extraCount = 0;
    if (!reader.AlignTo(4) || !reader.Read(item.helpId) || !reader.Read(item.exStyle) ||
        !reader.Read(item.style) || !reader.Read(item.x) || !reader.Read(item.y) ||
        !reader.Read(item.cx) || !reader.Read(item.cy) || !reader.Read(item.id) ||
        !reader.Read(item.windowClass) || !reader.Read(item.title) || !reader.Read(extraCount))
        return std::nullopt;
    // Zero extra bytes is valid and leaves creationData empty.
    const std::optional<std::span<const BYTE>> creationData = reader.ReadBytes(extraCount);
    if (!creationData)
        return std::nullopt;
    item.creationData.assign(creationData->begin(), creationData->end());
    return item;
}

} // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> bytes) {
    ResourceReader reader{bytes};
    DialogTemplate dialog;
    WORD version = 0;
    WORD signature = 0;
    WORD itemCount = 0;
    // Checking these first rejects an old-format template, whose first DWORD is its style, instead
    // of misreading it as extended.
    if (!reader.Read(version) || !reader.Read(signature) || version != kExtendedVersion ||
        signature != kExtendedSignature)
        return std::nullopt;
    // The item count is stored between the style and the position, so it is read in that order
    // even though it is kept apart from the template.
    if (!reader.Read(dialog.helpId) || !reader.Read(dialog.exStyle) || !reader.Read(dialog.style) ||
        !reader.Read(itemCount) || !reader.Read(dialog.x) || !reader.Read(dialog.y) ||
        !reader.Read(dialog.cx) || !reader.Read(dialog.cy) || !reader.Read(dialog.menu) ||
        !reader.Read(dialog.windowClass) || !reader.Read(dialog.title))
        return std::nullopt;
    // Without DS_SETFONT no font block is stored, and the first item follows the title directly.
    if (dialog.style & DS_SETFONT) {
        dialog.font = ReadFont(reader);
        if (!dialog.font)
            return std::nullopt;
    }
    // An item count of zero yields a template with no items; one bad item fails the whole
    // template.
    for (WORD i = 0; i < itemCount; ++i) {
        std::optional<DialogItemTemplate> item = ReadItem(reader);
        if (!item)
            return std::nullopt;
        dialog.items.push_back(std::move(*item));
    }
    return dialog;
}
