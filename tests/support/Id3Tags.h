#pragma once

#include <cstddef>

#include "tests/support/FileBytes.h"

inline constexpr std::size_t kId3FrameHeaderSize = 10;

// A 417-byte MPEG-1 Layer III frame of silence at 128 kbit/s and 44.1 kHz (a header, then
// zeros): a decoder that reads tag bytes as audio takes a chain of these for real frames.
Bytes FalseMp3Frame();

// An ID3v2 tag of the given major version (3 or 4) whose body, bodySize bytes long, is one
// APIC frame whose picture is made of false MPEG frames. With footer, the tag sets the
// footer flag and ends in the 10-byte "3DI" footer.
Bytes MakeId3v2Tag(int majorVersion, std::size_t bodySize, bool footer);

// A 10-byte tag header that claims a body of bodySize bytes, followed by nothing.
Bytes MakeId3v2Header(int majorVersion, std::size_t bodySize, unsigned char flags);
