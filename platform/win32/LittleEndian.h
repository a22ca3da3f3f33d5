#pragma once

#include <cstdint>

// Appends little-endian fields to a byte container: anything with push_back and a value_type of
// one byte, such as std::vector<BYTE>, std::string or QByteArray.
template <class Bytes> void PutLe16(Bytes& out, std::uint16_t value) {
    using Byte = typename Bytes::value_type;
    static_assert(sizeof(Byte) == 1);
    out.push_back(static_cast<Byte>(value & 0xFF));
    out.push_back(static_cast<Byte>(value >> 8));
}

template <class Bytes> void PutLe32(Bytes& out, std::uint32_t value) {
    PutLe16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutLe16(out, static_cast<std::uint16_t>(value >> 16));
}
