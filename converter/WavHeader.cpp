#include "converter/WavHeader.h"

namespace {

void PutLe16(std::FILE* stream, std::uint32_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 2, 1, stream);
}

void PutLe32(std::FILE* stream, std::uint32_t value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 4, 1, stream);
}

constexpr std::uint32_t kBytesPerSample = 2;
constexpr std::uint32_t kFormatChunkSize = 16;
constexpr std::uint32_t kFormatPcm = 1;
// "WAVE" + the whole fmt chunk (8 + 16) + the data chunk's own 8-byte head.
constexpr std::uint32_t kRiffOverhead = 36;

} // namespace

void WritePcmWaveHeader(std::FILE* stream, std::uint32_t dataLength, std::int32_t sampleRate,
                        std::int32_t channels) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto count = static_cast<std::uint32_t>(channels);

    std::fwrite("RIFF", 4, 1, stream);
    PutLe32(stream, dataLength + kRiffOverhead);
    std::fwrite("WAVEfmt ", 2, 4, stream);
    PutLe32(stream, kFormatChunkSize);
    PutLe16(stream, kFormatPcm);
    PutLe16(stream, count);
    PutLe32(stream, rate);
    PutLe32(stream, rate * count * kBytesPerSample);
    PutLe16(stream, count * kBytesPerSample);
    PutLe16(stream, kBytesPerSample * 8);
    std::fwrite("data", 4, 1, stream);
    PutLe32(stream, dataLength);
}
