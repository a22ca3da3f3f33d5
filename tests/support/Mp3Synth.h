#pragma once

#include <cstdio>
#include <vector>

// What a synthetic MP3 carries. Noise changes from frame to frame the way music does, so a decoder
// whose state goes wrong shows it; steady tones can hide that.
enum class Mp3Content {
    Tones,      // two sines a channel
    BrownNoise, // energy falling 6 dB an octave, as in most recorded music
    PinkNoise,  // equal energy per octave, up to the top of the band
};

// Describes a synthetic MP3 made with libmp3lame's encoder: a signal that is the same on every
// run, so fixtures can be made at test time instead of being committed.
struct Mp3Recipe {
    int sampleRate = 44100;
    int channels = 2;
    bool simpleStereo = false; // two channels coded apart, never as mid and side
    int bitrateKbps = 128;     // constant bit rate, or the average with vbr
    bool vbr = false;
    bool infoTag = false; // the leading Info/Xing frame that carries the stream's length
    // Bit-rate index 0 ("free") in every header: no frame states its own size.
    bool freeFormat = false;
    double seconds = 1.0;
    bool crc = false;    // a CRC after every frame header
    bool clicks = false; // bursts of noise, ten a second, which the encoder codes in short blocks
    int vbrQuality = -1; // with vbr: LAME's quality level V0 to V9 instead of an average rate
    Mp3Content content = Mp3Content::Tones;
};

// What the encoder added around the signal, in samples per channel: its delay before the first
// sample and its padding after the last, as the LAME tag of an infoTag stream records them.
struct EncoderGap {
    int delay = 0;
    int padding = 0;
};

// The whole encoded stream; gap, when not null, receives what the encoder added.
std::vector<unsigned char> EncodeMp3(const Mp3Recipe& recipe, EncoderGap* gap = nullptr);

// Streams the encoded MP3 into a file, so hour-long inputs never sit in memory. Returns false
// when the encoder rejects the recipe or the file can't be written.
bool WriteMp3File(const char* path, const Mp3Recipe& recipe);
