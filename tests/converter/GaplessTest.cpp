// With the gapless option, the WAV holds exactly the samples that were encoded: the decode cut by
// the encoder's delay (plus the decoder's own 529) at the start and by its padding (less those
// 529) at the end, as the stream's LAME tag records them. Without a tag, or without the option,
// every decoded sample stays.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/converter/SameBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Mp3Reference.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavFile.h"

namespace {

using velorin_test::PrintTo;

constexpr int kDecoderDelay = 529;

struct GaplessCase {
    std::string name;
    Mp3Recipe recipe;
};

std::vector<GaplessCase> GaplessCases() {
    return {
        {"Mpeg1Stereo44kCbr", {.sampleRate = 44100, .channels = 2, .bitrateKbps = 128}},
        {"Mpeg1Mono48kCbr", {.sampleRate = 48000, .channels = 1, .bitrateKbps = 64}},
        {"Mpeg1Stereo32kVbr", {.sampleRate = 32000, .channels = 2, .bitrateKbps = 96, .vbr = true}},
        {"Mpeg2Stereo22kCbr", {.sampleRate = 22050, .channels = 2, .bitrateKbps = 64}},
        {"Mpeg2Mono16kVbr", {.sampleRate = 16000, .channels = 1, .bitrateKbps = 32, .vbr = true}},
        {"Mpeg25Stereo11kVbr",
         {.sampleRate = 11025, .channels = 2, .bitrateKbps = 32, .vbr = true}},
        // The Info frame needs more than the 144 bytes of a 16 kbit/s frame at 8 kHz.
        {"Mpeg25Mono8kCbr", {.sampleRate = 8000, .channels = 1, .bitrateKbps = 32}},
        {"LongerThanAFewFrames",
         {.sampleRate = 44100, .channels = 2, .bitrateKbps = 192, .seconds = 7.3}},
    };
}

class GaplessTest : public testing::TestWithParam<GaplessCase> {
protected:
    // Converts mp3 with the option as given and returns the WAV, or fails the test.
    WavFile Convert(const Bytes& mp3, bool gapless) {
        const std::string mp3Path = m_dir.File("in.mp3");
        const std::string wavPath = m_dir.File(gapless ? "gapless.wav" : "whole.wav");
        WavFile wav;
        EXPECT_TRUE(WriteFileBytes(mp3Path, mp3));
        AudioConverter converter;
        EXPECT_EQ(
            converter.ConvertFile(mp3Path.c_str(), wavPath.c_str(), nullptr, {.gapless = gapless}),
            CONVERT_OK);
        EXPECT_TRUE(ReadWavFile(wavPath, wav));
        return wav;
    }

    TempDir m_dir;
};

TEST_P(GaplessTest, WritesExactlyTheEncodedSamples) {
    Mp3Recipe recipe = GetParam().recipe;
    recipe.infoTag = true;
    EncoderGap gap;
    const Bytes mp3 = EncodeMp3(recipe, &gap);
    ASSERT_FALSE(mp3.empty());
    const ReferencePcm decoded = DecodeReference(mp3);
    ASSERT_TRUE(decoded.ok);

    const WavFile wav = Convert(mp3, true);
    const std::size_t block = 2u * static_cast<std::size_t>(recipe.channels);
    const auto encoded = static_cast<std::size_t>(recipe.seconds * recipe.sampleRate);
    EXPECT_EQ(wav.data.size(), encoded * block);
    EXPECT_EQ(wav.dataSize, wav.data.size());

    const std::size_t skip = static_cast<std::size_t>(gap.delay + kDecoderDelay) * block;
    const std::size_t hold = static_cast<std::size_t>(gap.padding - kDecoderDelay) * block;
    ASSERT_GE(decoded.pcm.size(), skip + hold);
    const Bytes cut(decoded.pcm.begin() + static_cast<long>(skip),
                    decoded.pcm.end() - static_cast<long>(hold));
    EXPECT_TRUE(SameBytes(wav.data, cut));
}

TEST_P(GaplessTest, KeepsEveryDecodedSampleWithoutTheOption) {
    Mp3Recipe recipe = GetParam().recipe;
    recipe.infoTag = true;
    const Bytes mp3 = EncodeMp3(recipe);
    EXPECT_TRUE(SameBytes(Convert(mp3, false).data, DecodeReference(mp3).pcm));
}

TEST_P(GaplessTest, KeepsEveryDecodedSampleWithoutALameTag) {
    const Bytes mp3 = EncodeMp3(GetParam().recipe);
    EXPECT_TRUE(SameBytes(Convert(mp3, true).data, DecodeReference(mp3).pcm));
}

INSTANTIATE_TEST_SUITE_P(Streams, GaplessTest, testing::ValuesIn(GaplessCases()), RowName());

// What is left of a tagged stream cut after its first audio frame is all delay and padding: no
// samples, rather than an empty WAV, and a failure that says so.
TEST(GaplessCutShortTest, StreamShorterThanTheDelayHasNoSamples) {
    const Bytes mp3 = EncodeMp3({.infoTag = true, .seconds = 1.0});
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    ASSERT_GE(frames.size(), 2u);
    ASSERT_TRUE(frames[0].infoTag);
    const Bytes cut(mp3.begin(),
                    mp3.begin() + static_cast<long>(frames[1].offset + frames[1].length));
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("cut.mp3"), cut));
    AudioConverter converter;
    EXPECT_EQ(converter.ConvertFile(dir.File("cut.mp3").c_str(), dir.File("cut.wav").c_str(),
                                    nullptr, {.gapless = true}),
              CONVERT_NO_SAMPLES);
    EXPECT_STREQ(converter.Message(), ("FATAL ERROR: file '" + dir.File("cut.mp3") +
                                       "': the stream's LAME tag leaves no samples. Aborting!\n")
                                          .c_str());
    EXPECT_FALSE(FileExists(dir.File("cut.wav")));
}

} // namespace
