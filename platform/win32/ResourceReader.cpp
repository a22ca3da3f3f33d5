/*
 * Implements ResourceReader's little-endian reads over a span and decodes UTF-16LE strings into
 * UTF-8. Each read checks Remaining() before it moves m_offset, so a failed read leaves the
 * position unchanged. The ResourceId read is the exception: it can consume a marker before
 * failing, so it rewinds explicitly. A string ends at the first zero code unit at an even distance
 * from where the read began.
 */
#include "ResourceReader.h"

namespace {

constexpr WORD kOrdinalMarker = 0xFFFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// index counts code units; the low byte comes first.
WORD UnitAt(std::span<const BYTE> bytes, std::size_t index) {
    return static_cast<WORD>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        // For example, U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        text += static_cast<char>(0xC0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | c >> 18);
        text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Little-endian UTF-16 to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf8FromUtf16(std::span<const BYTE> bytes) {
    // An odd trailing byte is ignored.
    const std::size_t units = bytes.size() / 2;
    std::string text;
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const WORD unit = UnitAt(bytes, i);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < units) {
            const WORD next = UnitAt(bytes, i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // For example, the pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate at the end or not followed by a low one, and any lone low surrogate,
        // each become one U+FFFD.
        AppendUtf8(text, high || low ? kReplacementCharacter : unit);
    }
    return text;
}

} // namespace

bool ResourceReader::Read(BYTE& field) {
    if (Remaining() < 1)
        return false;
    field = m_bytes[m_offset++];
    return true;
}

bool ResourceReader::Read(WORD& field) {
    if (Remaining() < 2)
        return false;
    // For example, the bytes 0x34 0x12 give 0x1234.
    field = static_cast<WORD>(m_bytes[m_offset] | m_bytes[m_offset + 1] << 8);
    m_offset += 2;
    return true;
}

bool ResourceReader::Read(std::int16_t& field) {
    WORD bits = 0;
    if (!Read(bits))
        return false;
    // Negative positions are stored in two's complement, so 0xFFFF becomes -1.
    field = static_cast<std::int16_t>(bits);
    return true;
}

bool ResourceReader::Read(DWORD& field) {
    if (Remaining() < 4)
        return false;
    field = DWORD{m_bytes[m_offset]} | DWORD{m_bytes[m_offset + 1]} << 8 |
            DWORD{m_bytes[m_offset + 2]} << 16 | DWORD{m_bytes[m_offset + 3]} << 24;
    m_offset += 4;
    return true;
}

bool ResourceReader::Read(std::string& field) {
    // The scan steps two bytes at a time while at least two remain. If no terminator is found, it
    // fails without moving; the bytes 00 00 give an empty string and advance by 2.
    for (std::size_t end = m_offset; Remaining() >= end - m_offset + 2; end += 2) {
        if (m_bytes[end] == 0 && m_bytes[end + 1] == 0) {
            field = Utf8FromUtf16(m_bytes.subspan(m_offset, end - m_offset));
            m_offset = end + 2;
            return true;
        }
    }
    return false;
}

bool ResourceReader::Read(ResourceId& field) {
    const std::size_t start = m_offset;
    WORD first = 0;
    if (!Read(first))
        return false;
    // If the unit is not the marker, the position rewinds so that unit is read again as the text's
    // first unit. A zero unit therefore yields empty text, as an absent field should.
    if (first == kOrdinalMarker) {
        WORD ordinal = 0;
        if (!Read(ordinal)) {
            // The marker has already been consumed, so without this rewind a failure would leave
            // the position moved.
            m_offset = start;
            return false;
        }
        field = ResourceId::Ordinal(ordinal);
        return true;
    }
    m_offset = start;
    std::string text;
    if (!Read(text))
        return false;
    field = ResourceId::Text(std::move(text));
    return true;
}

std::optional<std::span<const BYTE>> ResourceReader::ReadBytes(std::size_t count) {
    // Comparing with Remaining() first keeps m_offset + count from overflowing on a huge count.
    if (Remaining() < count)
        return std::nullopt;
    const std::span<const BYTE> bytes = m_bytes.subspan(m_offset, count);
    m_offset += count;
    return bytes;
}

bool ResourceReader::Skip(std::size_t count) {
    return ReadBytes(count).has_value();
}

bool ResourceReader::AlignTo(std::size_t boundary) {
    // For example, offset 6 with boundary 4 skips (4 - 2) % 4 = 2 bytes to reach 8; offset 8 skips
    // 0.
    return Skip((boundary - m_offset % boundary) % boundary);
}

std::optional<std::string> ResourceReader::ReadCountedString(std::size_t units) {
    // Dividing Remaining() instead of doubling units avoids overflow, and it means the
    // dereferenced ReadBytes below always has a value.
    if (Remaining() / 2 < units)
        return std::nullopt;
    return Utf8FromUtf16(*ReadBytes(2 * units));
}
