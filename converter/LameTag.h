#pragma once

#include <cstddef>
#include <optional>

#include "converter/MpegFrameHeader.h"

// What the encoder added around the signal, in samples per channel, as a LAME tag records it.
struct LameGap {
    int delay = 0;
    int padding = 0;
};

// The encoder's delay and padding from the LAME tag in an Info or Xing frame (frame, size bytes
// of it, header its header); nothing when the frame carries no LAME tag that checks out. Other
// tools write Xing frames without one, and what lies where its fields would be is then the
// audio of the next frame: the tag counts only when its encoder string is text and its own
// CRC-16 matches, by LAME's rule or by FFmpeg's.
std::optional<LameGap> ReadLameTag(const unsigned char* frame, std::size_t size,
                                   const MpegFrameHeader& header);
