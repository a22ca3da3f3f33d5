#pragma once

#include "tests/support/FileBytes.h"

// PCM as a WAV file holds it: 16-bit little-endian samples, interleaved left, right.
struct ReferencePcm {
    bool ok = false; // false when the decoder reported an error
    int channels = 0;
    int sampleRate = 0;
    Bytes pcm;
};

// Decodes a whole MP3 held in memory with LAME's decoder in one go, independently of the
// engine's chunked reading: the yardstick for the samples a conversion writes.
ReferencePcm DecodeReference(const Bytes& mp3);
