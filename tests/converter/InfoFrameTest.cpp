// The Info frame is the stream's start wherever it agrees with the chain of frames that follows,
// however the frame right after it ends: an edit that cut the first audio frame short keeps the
// LAME tag's delay and padding in force, in one piece and where parts were asked for. LAME puts
// the Xing header where it would be without a CRC even in a stream whose headers announce one,
// and such a stream's Info frame counts the same.

#include <cstdint>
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
constexpr std::size_t kHeaderSize = 4;
// Short parts, so that a stream of two seconds is long enough to be split.
constexpr std::int64_t kMinFrames = 16;

struct InfoFrameCase {
    std::string name;
    Mp3Recipe recipe;
};

std::vector<InfoFrameCase> InfoFrameCases() {
    constexpr Mp3Content kPink = Mp3Content::PinkNoise;
    return {
        {"Mpeg1Stereo", {.bitrateKbps = 64, .infoTag = true, .seconds = 2.0, .content = kPink}},
        {"Mpeg1StereoCrc",
         {.bitrateKbps = 64, .infoTag = true, .seconds = 2.0, .crc = true, .content = kPink}},
        {"Mpeg2MonoCrc",
         {.sampleRate = 22050,
          .channels = 1,
          .bitrateKbps = 56,
          .infoTag = true,
          .seconds = 2.0,
          .crc = true,
          .content = kPink}},
        {"Mpeg25StereoVbrCrc",
         {.sampleRate = 11025,
          .channels = 2,
          .bitrateKbps = 32,
          .vbr = true,
          .infoTag = true,
          .seconds = 2.0,
          .crc = true,
          .content = kPink}},
    };
}

// The stream with its first audio frame cut after keep bytes, the frames after it whole.
Bytes CutFirstAudioFrame(const Bytes& mp3, const std::vector<Mp3Frame>& frames, std::size_t keep) {
    Bytes cut(mp3.begin(), mp3.begin() + static_cast<long>(frames[1].offset + keep));
    cut.insert(cut.end(), mp3.begin() + static_cast<long>(frames[2].offset), mp3.end());
    return cut;
}

// What the decoder makes of the whole input, less the encoder's delay and padding.
Bytes GaplessReference(const Bytes& mp3, const EncoderGap& gap, int channels) {
    const Bytes pcm = DecodeReference(mp3).pcm;
    const auto block = static_cast<std::size_t>(2 * channels);
    const auto skip = static_cast<std::size_t>(gap.delay + kDecoderDelay) * block;
    const auto hold = static_cast<std::size_t>(gap.padding - kDecoderDelay) * block;
    if (skip + hold >= pcm.size())
        return {};
    return Bytes(pcm.begin() + static_cast<long>(skip), pcm.end() - static_cast<long>(hold));
}

struct Converted {
    int status = 0;
    int parts = 0;
    Bytes data;
};

Converted ConvertGapless(const TempDir& dir, const std::string& mp3, int parts) {
    const std::string wav = dir.File("out.wav");
    AudioConverter converter;
    Converted converted;
    converted.status =
        converter.ConvertFile(mp3.c_str(), wav.c_str(), nullptr,
                              {.gapless = true, .parts = parts, .minFramesPerPart = kMinFrames});
    converted.parts = converter.Parts();
    WavFile parsed;
    if (ReadWavFile(wav, parsed))
        converted.data = parsed.data;
    return converted;
}

class InfoFrameTest : public testing::TestWithParam<InfoFrameCase> {};

TEST_P(InfoFrameTest, TagCountsHoweverTheFirstAudioFrameIsCutShort) {
    const Mp3Recipe& recipe = GetParam().recipe;
    EncoderGap gap;
    const Bytes mp3 = EncodeMp3(recipe, &gap);
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    ASSERT_GE(frames.size(), 3u);
    TempDir dir;
    const std::string path = dir.File("in.mp3");
    // The frame keeps at least its header: fewer bytes are no frame but stray bytes, on which
    // LAME's decoder can fail outright, as it does in lame --decode.
    for (std::size_t keep = kHeaderSize; keep < frames[1].length; ++keep) {
        SCOPED_TRACE("first audio frame cut after " + std::to_string(keep) + " bytes");
        const Bytes cut = CutFirstAudioFrame(mp3, frames, keep);
        const Bytes expected = GaplessReference(cut, gap, recipe.channels);
        ASSERT_FALSE(expected.empty());
        ASSERT_TRUE(WriteFileBytes(path, cut));
        for (const int parts : {1, 2}) {
            SCOPED_TRACE(std::to_string(parts) + " parts asked for");
            const Converted converted = ConvertGapless(dir, path, parts);
            ASSERT_EQ(converted.status, CONVERT_OK);
            ASSERT_TRUE(SameBytes(converted.data, expected));
        }
    }
}

// Parts count the frames before each cut: one that took the Info frame for audio would count one
// frame too many, and its workers' lengths would send the stream back to one piece.
TEST_P(InfoFrameTest, WholeStreamSplitsIntoTheGaplessSamples) {
    const Mp3Recipe& recipe = GetParam().recipe;
    EncoderGap gap;
    const Bytes mp3 = EncodeMp3(recipe, &gap);
    const Bytes expected = GaplessReference(mp3, gap, recipe.channels);
    ASSERT_FALSE(expected.empty());
    TempDir dir;
    const std::string path = dir.File("in.mp3");
    ASSERT_TRUE(WriteFileBytes(path, mp3));
    for (const int parts : {1, 2}) {
        SCOPED_TRACE(std::to_string(parts) + " parts asked for");
        const Converted converted = ConvertGapless(dir, path, parts);
        ASSERT_EQ(converted.status, CONVERT_OK);
        EXPECT_EQ(converted.parts, parts);
        EXPECT_TRUE(SameBytes(converted.data, expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, InfoFrameTest, testing::ValuesIn(InfoFrameCases()), RowName());

} // namespace
