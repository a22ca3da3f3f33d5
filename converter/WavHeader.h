#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr int kWaveHeaderSize = 44;

// Writes the 44-byte RIFF/WAVE header of 16-bit PCM data at the stream's position. Arithmetic
// wraps at 32 bits. Write errors are left on the stream for the caller to find.
void WritePcmWaveHeader(std::FILE* stream, std::uint32_t dataLength, std::int32_t sampleRate,
                        std::int32_t channels);
