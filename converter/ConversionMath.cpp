#include "converter/ConversionMath.h"

int ProgressPercent(std::int64_t bytesRead, std::int64_t fileSize) {
    // An input whose size could not be measured has no meaningful percentage, and one that
    // grew while it was read must not push the value past 100.
    if (fileSize <= 0)
        return 0;
    if (bytesRead >= fileSize)
        return 100;
    const float quotient = static_cast<float>(bytesRead) / static_cast<float>(fileSize);
    const float percent = quotient * 100.0f;
    return static_cast<int>(percent);
}

std::uint32_t WaveDataLength(std::int64_t sampleBytes) {
    if (sampleBytes <= 0)
        return 0;
    if (sampleBytes > std::int64_t{kMaxWaveDataLength})
        return kMaxWaveDataLength;
    return static_cast<std::uint32_t>(sampleBytes);
}
