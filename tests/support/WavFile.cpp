/*
 * Reads a WAV file with the canonical 44-byte header. It checks the four chunk ids at their fixed
 * offsets, then copies each header field and every byte after the header into a WavFile. Fields
 * are taken as stored and are not checked against each other or against the file's size, so a test
 * can compare them itself.
 */
#include "tests/support/WavFile.h"

#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 44;

// Offsets of the canonical header's fields.
constexpr std::size_t kRiffId = 0;
constexpr std::size_t kRiffSize = 4;
constexpr std::size_t kWaveId = 8;
constexpr std::size_t kFormatId = 12;
constexpr std::size_t kFormatChunkSize = 16;
constexpr std::size_t kFormatTag = 20;
constexpr std::size_t kChannels = 22;
constexpr std::size_t kSampleRate = 24;
constexpr std::size_t kByteRate = 28;
constexpr std::size_t kBlockAlign = 32;
constexpr std::size_t kBitsPerSample = 34;
constexpr std::size_t kDataId = 36;
constexpr std::size_t kDataSize = 40;

// Little-endian: the first byte is the low one.
std::uint16_t GetLe16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// For example, bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t GetLe32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool HasId(const Bytes& bytes, std::size_t at, const char* id) {
    return std::memcmp(bytes.data() + at, id, 4) == 0;
}

} // namespace

bool ParseWav(const Bytes& bytes, WavFile& wav) {
    // The size check comes first, so every fixed offset read below, up to byte 43, lies inside
    // bytes.
    if (bytes.size() < kHeaderSize || !HasId(bytes, kRiffId, "RIFF") ||
        !HasId(bytes, kWaveId, "WAVE") || !HasId(bytes, kFormatId, "fmt ") ||
        !HasId(bytes, kDataId, "data"))
        return false;
    wav.fileSize = bytes.size();
    wav.riffSize = GetLe32(bytes, kRiffSize);
    wav.formatChunkSize = GetLe32(bytes, kFormatChunkSize);
    wav.formatTag = GetLe16(bytes, kFormatTag);
    wav.channels = GetLe16(bytes, kChannels);
    wav.sampleRate = GetLe32(bytes, kSampleRate);
    wav.byteRate = GetLe32(bytes, kByteRate);
    wav.blockAlign = GetLe16(bytes, kBlockAlign);
    wav.bitsPerSample = GetLe16(bytes, kBitsPerSample);
    wav.dataSize = GetLe32(bytes, kDataSize);
    // Copies all bytes after the header, whatever dataSize says.
    wav.data.assign(bytes.begin() + kHeaderSize, bytes.end());
    return true;
}

bool ReadWavFile(const std::string& path, WavFile& wav) {
    return ParseWav(ReadFileBytes(path), wav);
}
