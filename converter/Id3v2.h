#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr int kId3v2HeaderSize = 10;

// Total size of the ID3v2 tag that starts with these bytes (header, body and footer), or 0 when
// they are not an ID3v2 tag header.
std::int64_t Id3v2TagSize(const unsigned char (&header)[kId3v2HeaderSize]);

// Moves the input past every ID3v2 tag that starts at its position and ends within fileSize,
// and returns the number of bytes passed over. The input is left where the first byte that is
// not part of such a tag lies; an input that cannot seek is left untouched.
std::int64_t SkipId3v2Tags(std::FILE* input, std::int64_t fileSize);
