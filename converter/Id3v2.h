#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr int kId3v2HeaderSize = 10;

// Total size of the ID3v2 tag that starts with these bytes (header, body and footer), or 0 when
// they are not an ID3v2 tag header.
std::int64_t Id3v2TagSize(const unsigned char (&header)[kId3v2HeaderSize]);

struct SkippedTags {
    std::int64_t bytes = 0;  // passed over
    bool pastTheEnd = false; // the last tag claims more bytes than the input holds
};

// Moves the input past every ID3v2 tag that starts at its position, of which fileSize bytes are
// left, and says how many bytes it passed over; an input that can't seek (a pipe) is left
// untouched. A tag that claims to run past the end of the input leaves nothing to decode: nothing
// inside its claim is audio.
SkippedTags SkipId3v2Tags(std::FILE* input, std::int64_t fileSize);
