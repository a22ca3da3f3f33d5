#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr int kWaveHeaderSize = 44;

// Writes the 44-byte RIFF/WAVE header of 16-bit PCM data at the stream's position. Arithmetic
// wraps at 32 bits. Write errors are left on the stream for the caller to find.
void WritePcmWaveHeader(std::FILE* stream, std::uint32_t dataLength, std::int32_t sampleRate,
                        std::int32_t channels);

// The 80-byte header of a WAV file that may outgrow 4 GiB, as EBU Tech 3306 lays it out: a
// 28-byte "JUNK" chunk between "WAVE" and "fmt " keeps room for the "ds64" chunk. While the
// RIFF size fits in 32 bits it is a plain RIFF/WAVE header that every reader takes; beyond, the
// file becomes "RF64", the 32-bit sizes read 0xFFFFFFFF and "ds64" holds the real 64-bit ones.
inline constexpr int kRf64HeaderSize = 80;
void WriteRf64ReadyHeader(std::FILE* stream, std::uint64_t dataLength, std::int32_t sampleRate,
                          std::int32_t channels);
