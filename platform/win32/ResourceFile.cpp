/*
 * Builds an index over a compiled resource file and looks resources up in it. Parse walks the file
 * header by header and requires the first entry to be the empty marker entry, which it drops. For
 * each later entry it records the type, name, language and a span of the data. Find then scans
 * that list in file order.
 */
#include "ResourceFile.h"

#include <algorithm>
#include <cstring>

#include "ResourceReader.h"
#include "WinDefs.h"

namespace {

// A 32-bit resource file opens with an empty entry: no data, a 32-byte header, type and name 0.
// Its shape tells it apart from a 16-bit one.
constexpr DWORD kNullEntryHeaderSize = 32;

// Only ASCII letters are folded, so non-ASCII bytes of UTF-8 names must match exactly.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameId(const ResourceId& id, LPCSTR key) {
    // An ordinal key matches only an ordinal id of the same value. A string key matches only a
    // text id of the same length whose letters are equal when ASCII case is ignored, so "dialog"
    // matches "DIALOG".
    if (IS_INTRESOURCE(key))
        return id.isOrdinal && id.ordinal == reinterpret_cast<std::uintptr_t>(key);
    return !id.isOrdinal && id.text.size() == std::strlen(key) &&
           std::equal(id.text.begin(), id.text.end(), key,
                      [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
}

} // namespace

std::optional<ResourceFile> ResourceFile::Parse(std::span<const BYTE> bytes) {
    ResourceFile file;
    ResourceReader reader{bytes};
    bool first = true;
    while (reader.Remaining() > 0) {
        const std::size_t start = reader.Offset();
        DWORD dataSize = 0;
        DWORD headerSize = 0;
        ResourceId type;
        ResourceId name;
        WORD language = 0;
        // DataVersion and MemoryFlags mean nothing to a loader; Version and Characteristics
        // belong to the tools.
        if (!reader.Read(dataSize) || !reader.Read(headerSize) || !reader.Read(type) ||
            !reader.Read(name) || !reader.AlignTo(4) || !reader.Skip(4 + 2) ||
            !reader.Read(language) || !reader.Skip(4 + 4))
            return std::nullopt;
        // For an entry whose type and name are ordinals, 16 bytes have been read, alignment adds
        // none, and 6, 2 and 8 more make 32. A larger headerSize is skipped over; a smaller one is
        // malformed.
        const std::size_t headerRead = reader.Offset() - start;
        if (headerSize < headerRead || !reader.Skip(headerSize - headerRead))
            return std::nullopt;
        const std::optional<std::span<const BYTE>> data = reader.ReadBytes(dataSize);
        // Data is padded to a DWORD boundary, but the last entry may end without padding, because
        // alignment is required only while bytes remain.
        if (!data || (reader.Remaining() > 0 && !reader.AlignTo(4)))
            return std::nullopt;
        if (first) {
            // The first entry must have exactly the marker's shape, which is how a 16-bit file or
            // other bytes are turned away.
            const bool nullEntry = dataSize == 0 && headerSize == kNullEntryHeaderSize &&
                                   type == ResourceId::Ordinal(0) && name == ResourceId::Ordinal(0);
            if (!nullEntry)
                return std::nullopt;
            first = false;
            continue;
        }
        file.m_entries.push_back({std::move(type), std::move(name), language, *data});
    }
    // Empty input never sees a marker entry, so it is rejected.
    if (first)
        return std::nullopt;
    return file;
}

std::optional<std::span<const BYTE>> ResourceFile::Find(LPCSTR type, LPCSTR name,
                                                        WORD language) const {
    const Entry* anyLanguage = nullptr;
    for (const Entry& entry : m_entries) {
        if (!SameId(entry.type, type) || !SameId(entry.name, name))
            continue;
        // An exact language match is returned at once. Otherwise the first entry in file order
        // with that type and name is used.
        if (entry.language == language)
            return entry.data;
        if (anyLanguage == nullptr)
            anyLanguage = &entry;
    }
    if (anyLanguage == nullptr)
        return std::nullopt;
    return anyLanguage->data;
}
