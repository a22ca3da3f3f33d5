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

void PutLe64(std::FILE* stream, std::uint64_t value) {
    PutLe32(stream, static_cast<std::uint32_t>(value));
    PutLe32(stream, static_cast<std::uint32_t>(value >> 32));
}

constexpr std::uint32_t kBytesPerSample = 2;
constexpr std::uint32_t kFormatChunkSize = 16;
constexpr std::uint32_t kFormatPcm = 1;
// "WAVE" + the whole fmt chunk (8 + 16) + the data chunk's own 8-byte head.
constexpr std::uint32_t kRiffOverhead = 36;
// ds64: the RIFF size, the data size and the sample count (8 bytes each), and a table length.
constexpr std::uint32_t kDs64ChunkSize = 28;
// The RIFF overhead with the whole JUNK or ds64 chunk (8 + 28) in it.
constexpr std::uint32_t kRf64Overhead = kRiffOverhead + 8 + kDs64ChunkSize;
// A 32-bit size that says "look in ds64".
constexpr std::uint32_t kSizeInDs64 = 0xFFFFFFFF;
// Beyond this, the RIFF size (the data and the overhead) no longer fits in 32 bits.
constexpr std::uint64_t kLargestPlainData = 0xFFFFFFFFu - kRf64Overhead;

// The fmt chunk behind its ID: 16-bit PCM at the rate and channel count.
void PutFormatChunk(std::FILE* stream, std::uint32_t rate, std::uint32_t count) {
    PutLe32(stream, kFormatChunkSize);
    PutLe16(stream, kFormatPcm);
    PutLe16(stream, count);
    PutLe32(stream, rate);
    PutLe32(stream, rate * count * kBytesPerSample);
    PutLe16(stream, count * kBytesPerSample);
    PutLe16(stream, kBytesPerSample * 8);
}

} // namespace

void WritePcmWaveHeader(std::FILE* stream, std::uint32_t dataLength, std::int32_t sampleRate,
                        std::int32_t channels) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto count = static_cast<std::uint32_t>(channels);

    std::fwrite("RIFF", 4, 1, stream);
    PutLe32(stream, dataLength + kRiffOverhead);
    std::fwrite("WAVE", 4, 1, stream);
    std::fwrite("fmt ", 4, 1, stream);
    PutFormatChunk(stream, rate, count);
    std::fwrite("data", 4, 1, stream);
    PutLe32(stream, dataLength);
}

void WriteRf64ReadyHeader(std::FILE* stream, std::uint64_t dataLength, std::int32_t sampleRate,
                          std::int32_t channels) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto count = static_cast<std::uint32_t>(channels);
    const bool rf64 = dataLength > kLargestPlainData;

    std::fwrite(rf64 ? "RF64" : "RIFF", 4, 1, stream);
    PutLe32(stream, rf64 ? kSizeInDs64 : static_cast<std::uint32_t>(dataLength) + kRf64Overhead);
    std::fwrite("WAVE", 4, 1, stream);
    std::fwrite(rf64 ? "ds64" : "JUNK", 4, 1, stream);
    PutLe32(stream, kDs64ChunkSize);
    const std::uint32_t blockAlign = count * kBytesPerSample;
    PutLe64(stream, rf64 ? dataLength + kRf64Overhead : 0);
    PutLe64(stream, rf64 ? dataLength : 0);
    PutLe64(stream, rf64 && blockAlign != 0 ? dataLength / blockAlign : 0);
    PutLe32(stream, 0); // no table of further chunk sizes
    std::fwrite("fmt ", 4, 1, stream);
    PutFormatChunk(stream, rate, count);
    std::fwrite("data", 4, 1, stream);
    PutLe32(stream, rf64 ? kSizeInDs64 : static_cast<std::uint32_t>(dataLength));
}
