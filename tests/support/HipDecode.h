#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"

// What the decoder says of the stream after a call, as far as a comparison needs it.
struct HipStreamInfo {
    int headerParsed = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitrate = 0;
    int frameSize = 0;
    bool operator==(const HipStreamInfo&) const = default;
};

// One build of LAME's decoder, reached through plain function pointers, so that a test can hold
// two builds of the same API side by side: the system's library and ours.
struct HipApi {
    void* (*open)();
    void (*close)(void* decoder);
    // hip_decode1_headers: decodes at most one frame from what it holds and the new bytes.
    int (*decode1)(void* decoder, unsigned char* data, std::size_t size, short* left, short* right,
                   HipStreamInfo* info);
    // Any function of the build: which file it comes from tells the builds apart.
    const void* anyFunction;
};

HipApi SystemHip(); // the system's libmp3lame, the reference
HipApi OurHip();    // the library this project builds from lame's source

// The vector width our library's synthesis runs at: "sse2" or "avx2"; "" without our library.
std::string OurSynthesisWidth();

// Everything a decoder made of a stream: the samples, and what every call returned, so that two
// builds are compared on their errors and stream reports as well as their samples.
struct HipRun {
    Bytes pcm; // 16-bit little-endian, interleaved when stereo
    std::vector<int> returns;
    std::vector<HipStreamInfo> infos; // after every call that returned samples or an error
};

// Feeds the stream in chunks whose sizes follow the seed (1 to maxChunk bytes), draining the
// decoder after each chunk as the engine does.
HipRun RunHip(const HipApi& api, const Bytes& mp3, std::uint64_t seed, std::size_t maxChunk);

// The file of the shared object that holds code at this address; empty when none does.
std::string LibraryOf(const void* code);
