#include "tests/support/Mp3Frames.h"

#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 4;

// Layer III bit rates in kbit/s by bit-rate index; 0 is free format, 15 is forbidden.
constexpr int kMpeg1Kbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kMpeg2Kbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// Sample rates by sample-rate index; index 3 is reserved.
constexpr int kMpeg1Rates[3] = {44100, 48000, 32000};
constexpr int kMpeg2Rates[3] = {22050, 24000, 16000};
constexpr int kMpeg25Rates[3] = {11025, 12000, 8000};

constexpr unsigned kVersionMpeg25 = 0;
constexpr unsigned kVersionMpeg2 = 2;
constexpr unsigned kVersionMpeg1 = 3;
constexpr unsigned kLayer3 = 1;
constexpr unsigned kModeMono = 3;

bool ParseHeader(const unsigned char* p, Mp3Frame& frame) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    const unsigned version = (p[1] >> 3) & 3;
    const unsigned layer = (p[1] >> 1) & 3;
    const bool hasCrc = (p[1] & 1) == 0;
    const unsigned bitrateIndex = p[2] >> 4;
    const unsigned rateIndex = (p[2] >> 2) & 3;
    const unsigned padding = (p[2] >> 1) & 1;
    const unsigned mode = p[3] >> 6;
    if (layer != kLayer3 || rateIndex == 3 ||
        (version != kVersionMpeg1 && version != kVersionMpeg2 && version != kVersionMpeg25))
        return false;

    const bool mpeg1 = version == kVersionMpeg1;
    const int kbps = mpeg1 ? kMpeg1Kbps[bitrateIndex] : kMpeg2Kbps[bitrateIndex];
    if (kbps == 0)
        return false;
    frame.sampleRate = mpeg1                      ? kMpeg1Rates[rateIndex]
                       : version == kVersionMpeg2 ? kMpeg2Rates[rateIndex]
                                                  : kMpeg25Rates[rateIndex];
    frame.channels = mode == kModeMono ? 1 : 2;
    frame.samples = mpeg1 ? 1152 : 576;
    // Bytes per frame = samples / 8 * bit rate / sample rate, plus one padding byte.
    const int slotFactor = mpeg1 ? 144 : 72;
    frame.length = static_cast<std::size_t>(slotFactor * kbps * 1000 / frame.sampleRate) + padding;

    // The tag of an Info frame sits where the audio's main data would begin: after the header,
    // the CRC and the side information.
    const std::size_t sideInfo =
        mpeg1 ? (frame.channels == 1 ? 17 : 32) : (frame.channels == 1 ? 9 : 17);
    frame.infoTag = false;
    const std::size_t tagAt = kHeaderSize + (hasCrc ? 2 : 0) + sideInfo;
    if (tagAt + 4 <= frame.length)
        frame.infoTag =
            std::memcmp(p + tagAt, "Xing", 4) == 0 || std::memcmp(p + tagAt, "Info", 4) == 0;
    return true;
}

} // namespace

std::vector<Mp3Frame> ScanMp3Frames(const Bytes& bytes, std::size_t start) {
    std::vector<Mp3Frame> frames;
    std::size_t at = start;
    while (at + kHeaderSize <= bytes.size()) {
        Mp3Frame frame;
        if (!ParseHeader(bytes.data() + at, frame) || at + frame.length > bytes.size())
            break;
        frame.offset = at;
        // Only the stream's first frame can be a tag frame.
        frame.infoTag = frame.infoTag && frames.empty();
        frames.push_back(frame);
        at += frame.length;
    }
    return frames;
}

std::int64_t AudioSamples(const std::vector<Mp3Frame>& frames) {
    std::int64_t samples = 0;
    for (const Mp3Frame& frame : frames) {
        if (!frame.infoTag)
            samples += frame.samples;
    }
    return samples;
}

std::uint16_t LameTagCrc16(const unsigned char* data, std::size_t size) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 1) != 0 ? crc >> 1 ^ 0xA001 : crc >> 1);
    }
    return crc;
}
