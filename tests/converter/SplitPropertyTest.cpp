// Decoding one file in parts writes the bytes a decode in one piece writes, wherever the cuts
// fall. Noise at low rates is where a part's warm-up is hardest to get right: every frame leans on
// the bit reservoir, long chains of frames borrow from each other, and the decoder's state differs
// from frame to frame, so a warm-up that comes out a little off shows in the samples after the
// cut. Each stream is cut at many different frames by varying the part count, the least frames a
// part may have, and the stream's length.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using velorin_test::PrintTo;

constexpr int kPartCounts[] = {2, 3, 5, 8};
// Small enough that eight parts fit in the shorter stream, and larger than the deepest warm-up:
// an 8 kbit/s frame at 24 kHz holds 11 bytes of main data, so 255 bytes of reservoir span two
// dozen frames. Where they cap the part count they move the cuts.
constexpr std::int64_t kMinFrames[] = {40, 53, 71};
// Audio frames in a stream. Lengths with no common factor put the cuts of one part count on
// different frames.
constexpr int kLengthsInFrames[] = {331, 419};

struct PropertyCase {
    std::string name;
    Mp3Recipe recipe; // its length is set from kLengthsInFrames
    bool gapless = false;
};

constexpr Mp3Content kBrown = Mp3Content::BrownNoise;
constexpr Mp3Content kPink = Mp3Content::PinkNoise;

std::vector<PropertyCase> PropertyCases() {
    return {
        // MPEG-1, the lowest rates: the reservoir reaches back most frames.
        {"Mono32kBrown", {.channels = 1, .bitrateKbps = 32, .content = kBrown}},
        {"Mono32kPink", {.channels = 1, .bitrateKbps = 32, .content = kPink}},
        {"Mono48kBrown", {.channels = 1, .bitrateKbps = 48, .content = kBrown}},
        {"Mono48kPink", {.channels = 1, .bitrateKbps = 48, .content = kPink}},
        {"Mono64kBrown", {.channels = 1, .bitrateKbps = 64, .content = kBrown}},
        {"Mono64kPink", {.channels = 1, .bitrateKbps = 64, .content = kPink}},
        {"Rate48kMono32kBrown",
         {.sampleRate = 48000, .channels = 1, .bitrateKbps = 32, .content = kBrown}},
        {"Rate32kMono40kPink",
         {.sampleRate = 32000, .channels = 1, .bitrateKbps = 40, .content = kPink}},
        {"Stereo64kBrown", {.bitrateKbps = 64, .content = kBrown}},
        {"Stereo96kPink", {.bitrateKbps = 96, .content = kPink}},
        {"Mono64kBrownCrc", {.channels = 1, .bitrateKbps = 64, .crc = true, .content = kBrown}},
        {"Mono48kPinkShortBlocks",
         {.channels = 1, .bitrateKbps = 48, .clicks = true, .content = kPink}},
        {"Mono64kBrownInfoTag",
         {.channels = 1, .bitrateKbps = 64, .infoTag = true, .content = kBrown}},
        {"Mono64kBrownGapless",
         {.channels = 1, .bitrateKbps = 64, .infoTag = true, .content = kBrown},
         true},
        {"VbrMonoV9Pink", {.channels = 1, .vbr = true, .vbrQuality = 9, .content = kPink}},
        {"VbrMonoV7BrownInfoTag",
         {.channels = 1, .vbr = true, .infoTag = true, .vbrQuality = 7, .content = kBrown}},
        {"VbrMonoV7BrownGapless",
         {.channels = 1, .vbr = true, .infoTag = true, .vbrQuality = 7, .content = kBrown},
         true},
        {"VbrStereo96kPinkInfoTag",
         {.bitrateKbps = 96, .vbr = true, .infoTag = true, .content = kPink}},
        {"VbrStereo96kPinkGapless",
         {.bitrateKbps = 96, .vbr = true, .infoTag = true, .content = kPink},
         true},
        // MPEG-2: half the side information, a reservoir of 255 bytes, 576 samples a frame.
        {"Mpeg2Rate16kMono8kBrown",
         {.sampleRate = 16000, .channels = 1, .bitrateKbps = 8, .content = kBrown}},
        {"Mpeg2Rate22kMono16kPink",
         {.sampleRate = 22050, .channels = 1, .bitrateKbps = 16, .content = kPink}},
        {"Mpeg2Rate24kMono8kPink",
         {.sampleRate = 24000, .channels = 1, .bitrateKbps = 8, .content = kPink}},
        {"Mpeg2Rate24kMono24kBrown",
         {.sampleRate = 24000, .channels = 1, .bitrateKbps = 24, .content = kBrown}},
        {"Mpeg2Rate22kStereo24kBrown", {.sampleRate = 22050, .bitrateKbps = 24, .content = kBrown}},
        {"Mpeg2Rate16kMono16kPinkCrc",
         {.sampleRate = 16000, .channels = 1, .bitrateKbps = 16, .crc = true, .content = kPink}},
        {"Mpeg2Rate22kVbrMonoBrownInfoTag",
         {.sampleRate = 22050,
          .channels = 1,
          .vbr = true,
          .infoTag = true,
          .vbrQuality = 8,
          .content = kBrown}},
        {"Mpeg2Rate22kVbrMonoBrownGapless",
         {.sampleRate = 22050,
          .channels = 1,
          .vbr = true,
          .infoTag = true,
          .vbrQuality = 8,
          .content = kBrown},
         true},
        // MPEG-2.5.
        {"Mpeg25Rate8kMono8kBrown",
         {.sampleRate = 8000, .channels = 1, .bitrateKbps = 8, .content = kBrown}},
        {"Mpeg25Rate11kMono16kPink",
         {.sampleRate = 11025, .channels = 1, .bitrateKbps = 16, .content = kPink}},
        {"Mpeg25Rate12kMono8kPink",
         {.sampleRate = 12000, .channels = 1, .bitrateKbps = 8, .content = kPink}},
        {"Mpeg25Rate12kMono24kBrown",
         {.sampleRate = 12000, .channels = 1, .bitrateKbps = 24, .content = kBrown}},
        {"Mpeg25Rate11kStereo16kBrown",
         {.sampleRate = 11025, .bitrateKbps = 16, .content = kBrown}},
        {"Mpeg25Rate8kVbrMonoPinkInfoTag",
         {.sampleRate = 8000,
          .channels = 1,
          .vbr = true,
          .infoTag = true,
          .vbrQuality = 6,
          .content = kPink}},
        {"Mpeg25Rate8kVbrMonoPinkGapless",
         {.sampleRate = 8000,
          .channels = 1,
          .vbr = true,
          .infoTag = true,
          .vbrQuality = 6,
          .content = kPink},
         true},
    };
}

// The encoder adds a frame or two of its own around the samples, which only moves the cuts.
double SecondsFor(int frames, int sampleRate) {
    const int samplesPerFrame = sampleRate >= 32000 ? 1152 : 576;
    return static_cast<double>(frames) * samplesPerFrame / sampleRate;
}

// Like SameBytes, and it says which sample (counted per channel) the first difference falls in,
// to tell a fault after a cut from one at the ends.
testing::AssertionResult SameWav(const Bytes& split, const Bytes& whole, int channels) {
    const auto [s, w] = std::mismatch(split.begin(), split.end(), whole.begin(), whole.end());
    if (s == split.end() && w == whole.end())
        return testing::AssertionSuccess();
    // The canonical header is 44 bytes; 2 bytes a sample.
    constexpr std::ptrdiff_t kHeaderBytes = 44;
    const std::ptrdiff_t byte = s - split.begin();
    testing::AssertionResult result = testing::AssertionFailure()
                                      << "sizes " << split.size() << " and " << whole.size()
                                      << ", first difference at byte " << byte;
    if (byte >= kHeaderBytes)
        result << " (sample " << (byte - kHeaderBytes) / (2 * channels) << ")";
    else
        result << " (in the header)";
    return result;
}

struct Decoded {
    int status = 0;
    int parts = 0;
    Bytes wav;
};

Decoded Decode(const TempDir& dir, const std::string& mp3, bool gapless, int parts,
               std::int64_t minFrames) {
    const std::string wav = dir.File(parts == 1 ? "whole.wav" : "split.wav");
    AudioConverter converter;
    Decoded decoded;
    decoded.status =
        converter.ConvertFile(mp3.c_str(), wav.c_str(), nullptr,
                              {.gapless = gapless, .parts = parts, .minFramesPerPart = minFrames});
    decoded.parts = converter.Parts();
    decoded.wav = ReadFileBytes(wav);
    return decoded;
}

class SplitPropertyTest : public testing::TestWithParam<PropertyCase> {};

TEST_P(SplitPropertyTest, EveryCutWritesTheBytesOfOnePiece) {
    const PropertyCase& row = GetParam();
    TempDir dir;
    const std::string mp3 = dir.File("in.mp3");
    for (const int length : kLengthsInFrames) {
        Mp3Recipe recipe = row.recipe;
        recipe.seconds = SecondsFor(length, recipe.sampleRate);
        ASSERT_TRUE(WriteFileBytes(mp3, EncodeMp3(recipe)));
        const Decoded whole = Decode(dir, mp3, row.gapless, 1, 0);
        ASSERT_EQ(whole.status, CONVERT_OK);
        ASSERT_EQ(whole.parts, 1);
        for (const int parts : kPartCounts) {
            for (const std::int64_t minFrames : kMinFrames) {
                const std::string config = "about " + std::to_string(length) + " frames, " +
                                           std::to_string(parts) + " parts of at least " +
                                           std::to_string(minFrames) + " frames";
                const Decoded split = Decode(dir, mp3, row.gapless, parts, minFrames);
                ASSERT_EQ(split.status, CONVERT_OK) << config;
                // The bytes of one piece would pass without a part ever being decoded.
                EXPECT_GT(split.parts, 1) << config << ": decoded in one piece";
                EXPECT_TRUE(SameWav(split.wav, whole.wav, recipe.channels))
                    << config << "; parts used: " << split.parts;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NoiseAtLowRates, SplitPropertyTest, testing::ValuesIn(PropertyCases()),
                         RowName());

} // namespace
