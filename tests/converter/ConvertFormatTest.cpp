#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/converter/ConversionRun.h"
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

constexpr std::uint32_t kHeaderSize = 44;

class ConversionTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }

    // Writes mp3 to a file, converts it and parses the WAV.
    void ConvertBytes(const Bytes& mp3, WavFile& wav) {
        const std::string mp3Path = m_dir.File("in.mp3");
        const std::string wavPath = m_dir.File("out.wav");
        ASSERT_TRUE(WriteFileBytes(mp3Path, mp3));
        const ConversionRun run = Convert(mp3Path, wavPath);
        ASSERT_EQ(run.status, CONVERT_OK) << run.stdoutText;
        ASSERT_TRUE(ReadWavFile(wavPath, wav));
    }

    TempDir m_dir;
};

// The sizes every WAV the engine finishes must agree on.
void ExpectConsistentSizes(const WavFile& wav) {
    EXPECT_EQ(wav.riffSize, wav.fileSize - 8);
    EXPECT_EQ(wav.dataSize, wav.fileSize - kHeaderSize);
    EXPECT_EQ(wav.dataSize, wav.data.size());
}

struct FormatCase {
    std::string name;
    Mp3Recipe recipe;
};

Mp3Recipe Cbr(int sampleRate, int channels, double seconds) {
    // A bit rate that each MPEG version allows at all of its sample rates.
    const int kbps = sampleRate >= 32000 ? 128 : sampleRate >= 16000 ? 64 : 32;
    return {
        .sampleRate = sampleRate, .channels = channels, .bitrateKbps = kbps, .seconds = seconds};
}

Mp3Recipe Vbr(int sampleRate, int channels, int kbps, bool infoTag, double seconds) {
    return {.sampleRate = sampleRate,
            .channels = channels,
            .bitrateKbps = kbps,
            .vbr = true,
            .infoTag = infoTag,
            .seconds = seconds};
}

std::vector<FormatCase> FormatCases() {
    std::vector<FormatCase> rows;
    // MPEG-2.5, MPEG-2 and MPEG-1 rates. Lengths differ so that the stream's end falls at
    // different places within the engine's reads.
    const std::pair<int, double> rates[] = {{8000, 2.0},  {11025, 2.5}, {12000, 2.0},
                                            {16000, 2.0}, {22050, 2.5}, {24000, 1.0},
                                            {32000, 3.0}, {44100, 3.0}, {48000, 2.0}};
    for (const auto& [rate, seconds] : rates) {
        rows.push_back({"Mono" + std::to_string(rate), Cbr(rate, 1, seconds)});
        rows.push_back({"Stereo" + std::to_string(rate), Cbr(rate, 2, seconds)});
    }
    rows.push_back({"CbrWithInfoFrame", {.infoTag = true, .seconds = 2.0}});
    rows.push_back({"VbrStereo44100WithInfoFrame", Vbr(44100, 2, 128, true, 2.0)});
    rows.push_back({"VbrMono22050WithInfoFrame", Vbr(22050, 1, 64, true, 2.0)});
    rows.push_back({"VbrStereo12000WithInfoFrame", Vbr(12000, 2, 32, true, 2.0)});
    rows.push_back({"VbrWithoutInfoFrame", Vbr(48000, 2, 128, false, 2.0)});
    // Inputs that the engine takes in with its first read: everything they hold must come out
    // of the decoder after the input has ended.
    rows.push_back({"ShortCbrInOneRead", Cbr(44100, 2, 0.2)});
    rows.push_back({"ShortVbrWithInfoFrameInOneRead", Vbr(44100, 2, 128, true, 0.2)});
    return rows;
}

class ConvertFormat : public ConversionTest, public testing::WithParamInterface<FormatCase> {};

// The frame count proves that no frame is lost at the end, the reference decode that the
// samples are interleaved left, right, in little-endian order.
TEST_P(ConvertFormat, WritesEveryFrameAsTheReferenceDecodesIt) {
    const Mp3Recipe& recipe = GetParam().recipe;
    const Bytes mp3 = EncodeMp3(recipe);
    ASSERT_FALSE(mp3.empty());
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    ASSERT_FALSE(frames.empty());
    ASSERT_EQ(frames.back().offset + frames.back().length, mp3.size()) << "not all frames";
    ASSERT_EQ(frames.front().infoTag, recipe.infoTag);

    WavFile wav;
    ConvertBytes(mp3, wav);
    if (HasFatalFailure())
        return;

    const auto channels = static_cast<std::uint32_t>(recipe.channels);
    const auto rate = static_cast<std::uint32_t>(recipe.sampleRate);
    EXPECT_EQ(wav.formatChunkSize, 16u);
    EXPECT_EQ(wav.formatTag, 1u);
    EXPECT_EQ(wav.bitsPerSample, 16u);
    EXPECT_EQ(wav.channels, channels);
    EXPECT_EQ(wav.sampleRate, rate);
    EXPECT_EQ(wav.byteRate, rate * channels * 2);
    EXPECT_EQ(wav.blockAlign, channels * 2);
    ExpectConsistentSizes(wav);
    EXPECT_EQ(wav.dataSize, AudioSamples(frames) * 2 * recipe.channels)
        << frames.size() << " frames in the MP3";

    const ReferencePcm reference = DecodeReference(mp3);
    ASSERT_TRUE(reference.ok);
    EXPECT_TRUE(SameBytes(wav.data, reference.pcm));
}

INSTANTIATE_TEST_SUITE_P(Rows, ConvertFormat, testing::ValuesIn(FormatCases()), RowName());

// The largest difference between two runs of 16-bit little-endian samples of equal length.
int MaxSampleDifference(const Bytes& a, const Bytes& b) {
    int largest = 0;
    for (std::size_t i = 0; i + 1 < a.size() && i + 1 < b.size(); i += 2) {
        const auto x = static_cast<std::int16_t>(a[i] | a[i + 1] << 8);
        const auto y = static_cast<std::int16_t>(b[i] | b[i + 1] << 8);
        largest = std::max(largest, std::abs(x - y));
    }
    return largest;
}

// A few hundred bytes of noise in the middle cost the frames they hit, nothing else: the
// conversion succeeds, the header describes exactly the samples written, and the frames on
// either side of the damage match those of the intact file.
TEST_F(ConversionTest, GarbageMidStreamCostsOnlyTheFramesItHits) {
    constexpr std::size_t kDamage = 300;
    constexpr std::size_t kFrameBytes = 1152 * 4;
    const Bytes intact = EncodeMp3({.seconds = 3.0});
    ASSERT_FALSE(intact.empty());
    const std::vector<Mp3Frame> frames = ScanMp3Frames(intact);
    const std::size_t damageAt = intact.size() / 2;
    Bytes damaged = intact;
    std::mt19937 noise(20240614);
    for (std::size_t i = 0; i < kDamage; ++i)
        damaged[damageAt + i] = static_cast<unsigned char>(noise());

    WavFile wav;
    ConvertBytes(damaged, wav);
    if (HasFatalFailure())
        return;

    ExpectConsistentSizes(wav);
    EXPECT_EQ(wav.channels, 2u);
    EXPECT_EQ(wav.dataSize % kFrameBytes, 0u);
    const std::size_t framesWritten = wav.dataSize / kFrameBytes;
    EXPECT_LT(framesWritten, frames.size());
    EXPECT_GE(framesWritten, frames.size() - 3);

    // Frames that end before the damage can't depend on it.
    const ReferencePcm clean = DecodeReference(intact);
    ASSERT_TRUE(clean.ok);
    std::size_t framesBefore = 0;
    while (frames[framesBefore].offset + frames[framesBefore].length <= damageAt)
        ++framesBefore;
    const std::size_t headBytes = framesBefore * kFrameBytes;
    ASSERT_GE(wav.data.size(), headBytes);
    EXPECT_TRUE(SameBytes(Bytes(wav.data.begin(), wav.data.begin() + headBytes),
                          Bytes(clean.pcm.begin(), clean.pcm.begin() + headBytes)));
    // Once the decoder has found its way back it decodes the rest as before, but for rounding
    // that can differ by one step.
    const std::size_t tailBytes = 10 * kFrameBytes;
    ASSERT_GE(wav.data.size(), headBytes + tailBytes);
    EXPECT_LE(MaxSampleDifference(Bytes(wav.data.end() - tailBytes, wav.data.end()),
                                  Bytes(clean.pcm.end() - tailBytes, clean.pcm.end())),
              1);
}

} // namespace
