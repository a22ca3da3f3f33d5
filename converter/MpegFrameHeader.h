#pragma once

#include <cstddef>
#include <optional>

// The fixed four bytes that start every MPEG audio frame (Layers I to III; MPEG-1, 2 and 2.5).
struct MpegFrameHeader {
    int version = 0; // 1 and 2 for MPEG-1 and MPEG-2; 25 for MPEG-2.5
    int layer = 0;   // 1 to 3
    int sampleRate = 0;
    int bitrateKbps = 0; // 0 for a free-format stream, whose header does not give the length
    bool padded = false;
    bool crc = false; // a 16-bit CRC follows the header
    int channels = 0;

    bool FreeFormat() const { return bitrateKbps == 0; }
    // The bytes a padding slot adds: a Layer I slot is four bytes.
    int SlotBytes() const { return layer == 1 ? 4 : 1; }
    // The whole frame's length in bytes, header included; 0 for free format.
    int Length() const;
    // Samples per channel the frame decodes to.
    int Samples() const { return layer == 1 ? 384 : layer == 3 && version != 1 ? 576 : 1152; }
    // Layer III: the side information's size, and where the frame's own main data starts.
    int SideInfoSize() const;
    int MainDataStart() const { return 4 + (crc ? 2 : 0) + SideInfoSize(); }
    // Whether a later frame can belong to the same stream as this one.
    bool SameStream(const MpegFrameHeader& other) const {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate &&
               FreeFormat() == other.FreeFormat();
    }
};

inline constexpr std::size_t kMpegHeaderSize = 4;
// No frame is longer: MPEG-2 Layer II at 160 kbit/s and 8 kHz takes 2,880 bytes, and
// free-format streams are held to the same bound.
inline constexpr int kMaxMpegFrameLength = 4096;

// The header the four bytes at data hold, or nothing when they are not a valid one.
std::optional<MpegFrameHeader> ParseMpegFrameHeader(const unsigned char* data);

// Layer III: how far before the frame's own main data its main data begins, in bytes of the
// main data of the frames before (the bit reservoir). frame holds at least the header and the
// CRC, and the side information's first two bytes.
int MainDataBegin(const unsigned char* frame, const MpegFrameHeader& header);
