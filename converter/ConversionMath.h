#pragma once

#include <cstdint>

// The largest data length a WAV header gets: 48 below 2^32, so the RIFF size (+36) still fits.
inline constexpr std::uint32_t kMaxWaveDataLength = 0xFFFFFFD0;

// Percentage of the input read so far, 0 to 100, in single-precision steps: both counts
// rounded to float, their quotient rounded to float, times 100 rounded to float, truncated.
int ProgressPercent(std::int64_t bytesRead, std::int64_t fileSize);

// The data length a header gives for sampleBytes bytes of samples: capped at kMaxWaveDataLength,
// and 0 when there are none.
std::uint32_t WaveDataLength(std::int64_t sampleBytes);
