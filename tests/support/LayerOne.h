#pragma once

#include "tests/support/FileBytes.h"

// The header's mode field, by its coded value.
enum class LayerOneMode {
    Stereo = 0,
    JointStereo = 1, // the subbands from the bound up share one set of samples
    DualChannel = 2,
    Mono = 3,
};

// Describes a synthetic MPEG Layer I stream. Every subband of every channel carries a tone and
// some noise whose level moves from frame to frame, so scale factors and bit allocations change
// the way they do in music.
struct LayerOneRecipe {
    int version = 1; // 1: MPEG-1 (32, 44.1, 48 kHz); 2: MPEG-2's low rates (16, 22.05, 24 kHz)
    LayerOneMode mode = LayerOneMode::Stereo;
    // Joint stereo only: the bound is subband 4 * (modeExt + 1). Every subband sounds, so there
    // is always signal above it.
    int modeExt = 0;
    int sampleRate = 44100;
    int bitrateKbps = 384; // one of the version's Layer I rates
    bool crc = false;
    double seconds = 1.0;
    // Bit-rate index 0 ("free") in every header; bitrateKbps still sets the frames' size.
    bool freeFormat = false;
};

// The whole stream, the same on every run; empty when the recipe names no Layer I format.
// libmp3lame only encodes Layer III, so these frames are built here.
Bytes LayerOneStream(const LayerOneRecipe& recipe);
