/*
 * Appends resource fields to a byte vector in little-endian order, each call returning the writer
 * so calls chain. Dword, Text and Ordinal are all built from Word.
 */
#include "tests/platform/resources/ByteWriter.h"

ByteWriter& ByteWriter::Byte(std::uint8_t value) {
    m_bytes.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::Word(std::uint16_t value) {
    m_bytes.push_back(static_cast<std::uint8_t>(value));
    // Low byte first: Word(0x1234) appends 0x34, then 0x12.
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

ByteWriter& ByteWriter::Dword(std::uint32_t value) {
    Word(static_cast<std::uint16_t>(value));
    return Word(static_cast<std::uint16_t>(value >> 16));
}

ByteWriter& ByteWriter::Text(const std::u16string& text) {
    for (char16_t unit : text)
        Word(unit);
    return Word(0);
}

ByteWriter& ByteWriter::Ordinal(std::uint16_t value) {
    return Word(0xFFFF).Word(value);
}

ByteWriter& ByteWriter::Append(const std::vector<std::uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Align(std::size_t boundary) {
    // Align(4) on 6 bytes appends two zeros; on an exact multiple it appends none.
    while (m_bytes.size() % boundary != 0)
        m_bytes.push_back(0);
    return *this;
}
