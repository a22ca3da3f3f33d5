#pragma once

#include <cstddef>

#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Frames.h"

// Where a Layer III frame's side information ends: after the header, the CRC, and 17 or 32
// bytes in MPEG-1 (9 or 17 in MPEG-2), for one channel or two.
std::size_t SideInfoEnd(const Bytes& mp3, const Mp3Frame& frame);

// How much of a Layer III frame LAME's decoder must hold before it decodes that frame: the
// header, the CRC, the side information, and the part of the frame's main data that does not lie
// in earlier frames. Main data starts main_data_begin bytes back, in the bit reservoir that
// earlier frames carry, and runs for the granules' part2_3_length bits; the decoder reads only
// as far as that before it decodes, since the frame's remaining bytes carry the reservoir of
// frames still to come.
std::size_t BytesToDecode(const Bytes& mp3, const Mp3Frame& frame);
