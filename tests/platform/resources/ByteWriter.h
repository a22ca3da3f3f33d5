#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds resource bytes by hand, field by field, for the cases a resource compiler never
// writes: cut-short data, counts larger than the data, odd alignments.
class ByteWriter {
public:
    ByteWriter& Byte(std::uint8_t value);
    ByteWriter& Word(std::uint16_t value);
    ByteWriter& Dword(std::uint32_t value);
    // UTF-16 code units with the terminating zero.
    ByteWriter& Text(const std::u16string& text);
    // 0xFFFF and the ordinal.
    ByteWriter& Ordinal(std::uint16_t value);
    ByteWriter& Append(const std::vector<std::uint8_t>& bytes);
    // Zero bytes up to the next multiple of `boundary`.
    ByteWriter& Align(std::size_t boundary);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};
