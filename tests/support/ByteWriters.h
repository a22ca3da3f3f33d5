/*
 * Appends whole numbers to a Bytes buffer, using the low 16, 24 or 32 bits of the value. BitWriter
 * packs fields of any width, top bit first, and starts a new zero byte each time its bit count
 * reaches a multiple of 8.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/FileBytes.h"

// The writers the fixture generators build their files with: whole numbers in either byte order,
// and bit fields most significant bit first, as MPEG streams pack them.

inline void PutLe16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

inline void PutLe32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

inline void PutBe16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

inline void PutBe24(Bytes& out, std::uint32_t value) {
    for (int shift = 16; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

inline void PutBe32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

class BitWriter {
public:
    explicit BitWriter(Bytes& out) : m_out(out) {}
    // Only the low bits of value count: Put(0x1F, 3) writes 111.
    void Put(unsigned value, int bits) {
        for (int bit = bits - 1; bit >= 0; --bit) {
            if (m_used % 8 == 0)
                m_out.push_back(0);
            // The first bit of a byte lands at 0x80, so Put(5, 3) on a fresh writer leaves 0xA0,
            // and the next Put goes on in that same byte.
            m_out.back() |= static_cast<unsigned char>(((value >> bit) & 1u) << (7 - m_used % 8));
            ++m_used;
        }
    }

private:
    Bytes& m_out;
    // Bits written so far. Put ORs into out.back(), so nothing else may append to out between
    // Puts.
    std::size_t m_used = 0;
};
