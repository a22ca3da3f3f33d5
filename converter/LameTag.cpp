#include "converter/LameTag.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The Xing header: "Xing" or "Info", 32 bits of flags, then each field its flag announces.
constexpr std::uint32_t kFramesFlag = 0x1;
constexpr std::uint32_t kBytesFlag = 0x2;
constexpr std::uint32_t kTocFlag = 0x4;
constexpr std::uint32_t kQualityFlag = 0x8;
constexpr std::size_t kTocSize = 100;

// The LAME tag that follows: a 9-byte encoder string, and 36 bytes in all. The delay and the
// padding are 12 bits each from offset 21; the tag ends in a CRC-16 of the frame.
constexpr std::size_t kEncoderSize = 9;
constexpr std::size_t kGapOffset = 21;
constexpr std::size_t kCrcOffset = 34;
constexpr std::size_t kLameTagSize = 36;
// LAME sums every byte before the CRC field. FFmpeg's muxer sums the frame's first 190 bytes,
// the field still zero and zeros past the end of a shorter frame: the two agree only where the
// field starts at byte 190, as in an MPEG-1 stereo frame, so a mono, MPEG-2 or MPEG-2.5 tag of
// FFmpeg's checks out only by its own rule.
constexpr std::size_t kFfmpegCrcSpan = 190;

std::uint32_t Be32(const unsigned char* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           at[3];
}

// CRC-16 with the polynomial 0x8005, bits taken low first, starting from 0: the one LAME writes.
std::uint16_t Crc16(const unsigned char* data, std::size_t size) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t>(crc >> 1 ^ 0xA001) : crc >> 1;
    }
    return crc;
}

// Whether stored is the frame's CRC by either rule, the field at crcAt.
bool CrcChecksOut(const unsigned char* frame, std::size_t size, std::size_t crcAt,
                  std::uint16_t stored, const MpegFrameHeader& header) {
    if (Crc16(frame, crcAt) == stored)
        return true;
    // FFmpeg's rule reads zeros past the frame's end, where a reader finds the next frame's
    // bytes: it needs the frame's length. A field from byte 190 on is LAME's rule's alone.
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::size_t>(header.Length()), kFfmpegCrcSpan);
    if (header.FreeFormat() || crcAt + 2 > kFfmpegCrcSpan || size < length)
        return false;
    unsigned char span[kFfmpegCrcSpan] = {};
    std::memcpy(span, frame, length);
    span[crcAt] = span[crcAt + 1] = 0;
    return Crc16(span, sizeof span) == stored;
}

bool IsEncoderName(const unsigned char* name) {
    // Letters first ("LAME3.100", "Lavc58.13"), then printable text or padding.
    for (std::size_t i = 0; i < kEncoderSize; ++i) {
        const unsigned char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (i < 4 ? !letter : !(c == 0 || (c >= 0x20 && c < 0x7F)))
            return false;
    }
    return true;
}

} // namespace

std::optional<LameGap> ReadLameTag(const unsigned char* frame, std::size_t size,
                                   const MpegFrameHeader& header) {
    // The Xing header sits where the frame's main data would start; LAME writes no CRC there.
    std::size_t at = 4 + static_cast<std::size_t>(header.SideInfoSize());
    if (header.layer != 3 || size < at + 8 ||
        (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0))
        return std::nullopt;
    const std::uint32_t flags = Be32(frame + at + 4);
    at += 8;
    at += (flags & kFramesFlag) != 0 ? 4 : 0;
    at += (flags & kBytesFlag) != 0 ? 4 : 0;
    at += (flags & kTocFlag) != 0 ? kTocSize : 0;
    at += (flags & kQualityFlag) != 0 ? 4 : 0;
    if (size < at + kLameTagSize || !IsEncoderName(frame + at))
        return std::nullopt;
    const unsigned char* tag = frame + at;
    const auto stored = static_cast<std::uint16_t>(tag[kCrcOffset] << 8 | tag[kCrcOffset + 1]);
    if (!CrcChecksOut(frame, size, at + kCrcOffset, stored, header))
        return std::nullopt;
    const unsigned char* gap = tag + kGapOffset;
    return LameGap{gap[0] << 4 | gap[1] >> 4, (gap[1] & 0x0F) << 8 | gap[2]};
}
