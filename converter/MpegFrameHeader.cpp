#include "converter/MpegFrameHeader.h"

namespace {

// Bit rates in kbit/s by bitrate index (1 to 14; 0 is free format, 15 is invalid).
constexpr int kMpeg1Bitrates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
constexpr int kMpeg2Bitrates[3][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr int kMpeg1SampleRates[3] = {44100, 48000, 32000};

} // namespace

int MpegFrameHeader::Length() const {
    if (FreeFormat())
        return 0;
    const int bitrate = bitrateKbps * 1000;
    const int padding = padded ? SlotBytes() : 0;
    if (layer == 1)
        return 12 * bitrate / sampleRate * 4 + padding;
    // MPEG-2 and 2.5 Layer III frames hold half as many samples, so half the bytes per bit rate.
    const int bytesPerSecondFactor = layer == 3 && version != 1 ? 72 : 144;
    return bytesPerSecondFactor * bitrate / sampleRate + padding;
}

int MpegFrameHeader::SideInfoSize() const {
    if (version == 1)
        return channels == 1 ? 17 : 32;
    return channels == 1 ? 9 : 17;
}

std::optional<MpegFrameHeader> ParseMpegFrameHeader(const unsigned char* data) {
    // 11 sync bits, 2 version bits (01 reserved), 2 layer bits (00 reserved), a protection bit;
    // then 4 bitrate bits, 2 sample-rate bits (11 reserved), padding, private; then the mode.
    if (data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = data[1] >> 3 & 3;
    const int layerBits = data[1] >> 1 & 3;
    const int bitrateIndex = data[2] >> 4;
    const int rateIndex = data[2] >> 2 & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;

    MpegFrameHeader header;
    header.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    header.layer = 4 - layerBits;
    const int divisor = header.version == 1 ? 1 : header.version == 2 ? 2 : 4;
    header.sampleRate = kMpeg1SampleRates[rateIndex] / divisor;
    const auto& bitrates = header.version == 1 ? kMpeg1Bitrates : kMpeg2Bitrates;
    header.bitrateKbps = bitrates[header.layer - 1][bitrateIndex];
    header.padded = (data[2] >> 1 & 1) != 0;
    header.crc = (data[1] & 1) == 0;
    header.channels = (data[3] >> 6) == 3 ? 1 : 2;
    return header;
}

int MainDataBegin(const unsigned char* frame, const MpegFrameHeader& header) {
    // The side information opens with main_data_begin: 9 bits in MPEG-1, 8 in MPEG-2 and 2.5.
    const unsigned char* side = frame + 4 + (header.crc ? 2 : 0);
    return header.version == 1 ? side[0] << 1 | side[1] >> 7 : side[0];
}
