#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/FileBytes.h"

// One MPEG audio Layer III frame found by walking frame headers through encoded bytes.
struct Mp3Frame {
    std::size_t offset = 0;
    std::size_t length = 0;
    int sampleRate = 0;
    int channels = 0;
    int samples = 0;      // per channel: 1152 for MPEG-1, 576 for MPEG-2 and 2.5
    bool infoTag = false; // carries a "Xing" or "Info" tag instead of audio
};

// The run of back-to-back Layer III frames that starts at start. The walk stops at the first
// place that holds no valid frame header, or whose frame would run past the end.
std::vector<Mp3Frame> ScanMp3Frames(const Bytes& bytes, std::size_t start = 0);

// Samples per channel that a decoder makes of these frames: all but the tag frame.
std::int64_t AudioSamples(const std::vector<Mp3Frame>& frames);

// CRC-16 with the polynomial 0x8005, bits taken low first, from 0: the one a LAME tag carries.
std::uint16_t LameTagCrc16(const unsigned char* data, std::size_t size);
