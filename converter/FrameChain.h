#pragma once

#include <cstddef>

// How many frames in a row mark the start of real MPEG audio. Arbitrary bytes hold a valid-looking
// frame header every few hundred bytes: in 400 MiB of seeded noise, two such frames in a row
// turned up 12 times and three never; four leave a wide margin over the few MiB searched.
inline constexpr int kChainFrames = 4;

// The bytes a chain check may look at: the chain, twice as long for a free-format stream, and the
// search for its second header.
inline constexpr std::size_t kChainLookahead = (2 * kChainFrames + 1) * 4096;

// Whether a stream of consistent MPEG audio frames (same version, layer and sample rate, each
// header exactly where the frame before ends) starts at data[0]. size counts the bytes at hand:
// at least kChainLookahead unless the input ends there (atEnd), in which case a shorter chain
// that runs to the end, or to a trailing tag (ID3v1, APE, Lyrics3), counts too.
bool StartsFrameChain(const unsigned char* data, std::size_t size, bool atEnd);

struct MpegFrameHeader;

// A free-format header does not say how long its frame is: the next header of the same stream
// does, by where it lies. Returns the length without padding, or 0 when there is no such header
// in the size bytes at data.
int FreeFormatLength(const unsigned char* data, std::size_t size, const MpegFrameHeader& first);
