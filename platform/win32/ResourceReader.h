#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ResourceId.h"
#include "WinTypes.h"

// Reads the little-endian fields of compiled resources. Every read is bounds checked: one that
// would pass the end fails and leaves the position where it was.
class ResourceReader {
public:
    explicit ResourceReader(std::span<const BYTE> bytes) : m_bytes{bytes} {}

    std::size_t Offset() const { return m_offset; }
    std::size_t Remaining() const { return m_bytes.size() - m_offset; }

    // Each reads one field of its type's width; on failure the field keeps its value.
    bool Read(BYTE& field);
    bool Read(WORD& field);
    bool Read(std::int16_t& field);
    bool Read(DWORD& field);
    // A zero-terminated UTF-16 string, as UTF-8.
    bool Read(std::string& field);
    // An ordinal (0xFFFF and the number) or a zero-terminated string.
    bool Read(ResourceId& field);

    std::optional<std::span<const BYTE>> ReadBytes(std::size_t count);
    bool Skip(std::size_t count);
    // Moves to the next multiple of `boundary`, counted from the start of the bytes.
    bool AlignTo(std::size_t boundary);

    // `units` UTF-16 code units, as UTF-8.
    std::optional<std::string> ReadCountedString(std::size_t units);

private:
    std::span<const BYTE> m_bytes;
    std::size_t m_offset{0};
};
