#include "tests/support/Mp3SideInfo.h"

namespace {

// MPEG side information is a run of big-endian bit fields.
class BitReader {
public:
    explicit BitReader(const unsigned char* bytes) : m_bytes(bytes) {}

    unsigned Take(int count) {
        unsigned value = 0;
        for (; count > 0; --count, ++m_bit)
            value = value << 1 | ((m_bytes[m_bit / 8] >> (7 - m_bit % 8)) & 1u);
        return value;
    }
    void Skip(std::size_t count) { m_bit += count; }

private:
    const unsigned char* m_bytes;
    std::size_t m_bit = 0;
};

} // namespace

std::size_t SideInfoEnd(const Bytes& mp3, const Mp3Frame& frame) {
    const bool hasCrc = (mp3[frame.offset + 1] & 1) == 0;
    const bool mono = frame.channels == 1;
    return (hasCrc ? 6 : 4) + (frame.samples == 1152 ? (mono ? 17 : 32) : (mono ? 9 : 17));
}

std::size_t BytesToDecode(const Bytes& mp3, const Mp3Frame& frame) {
    const bool mpeg1 = frame.samples == 1152;
    const bool mono = frame.channels == 1;
    const std::size_t sideInfoEnd = SideInfoEnd(mp3, frame);
    const std::size_t sideInfoSize = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    BitReader side(mp3.data() + frame.offset + sideInfoEnd - sideInfoSize);
    const unsigned mainDataBegin = side.Take(mpeg1 ? 9 : 8);
    side.Skip(mpeg1 ? (mono ? 5 : 3) : (mono ? 1 : 2)); // private bits
    if (mpeg1)
        side.Skip(4 * static_cast<std::size_t>(frame.channels)); // scale factor selection
    std::int64_t bits = 0;
    for (int granule = 0; granule < (mpeg1 ? 2 : 1); ++granule) {
        for (int channel = 0; channel < frame.channels; ++channel) {
            bits += side.Take(12); // part2_3_length
            // The granule's other fields; MPEG-2 has a longer scale factor field and no preflag.
            side.Skip(mpeg1 ? 47 : 51);
        }
    }
    const std::int64_t own = std::max<std::int64_t>(0, bits - 8 * std::int64_t{mainDataBegin});
    // The decoder never reads past the frame for it.
    return std::min(frame.length, sideInfoEnd + static_cast<std::size_t>((own + 7) / 8));
}
