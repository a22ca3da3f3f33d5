#pragma once

#include <cstdint>
#include <string>

#include "tests/support/FileBytes.h"

// A 16-bit PCM WAV file as the engine lays it out: the 44-byte RIFF/WAVE header (one fmt
// chunk, then the data chunk) followed by the sample data.
struct WavFile {
    std::uint64_t fileSize = 0;
    std::uint32_t riffSize = 0;
    std::uint32_t formatChunkSize = 0;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataSize = 0;
    Bytes data; // everything after the header
};

// Fills wav from the file's bytes. False when they are too short to hold the header or its
// chunk names are not "RIFF", "WAVE", "fmt " and "data" in the canonical places.
bool ParseWav(const Bytes& bytes, WavFile& wav);

bool ReadWavFile(const std::string& path, WavFile& wav);
