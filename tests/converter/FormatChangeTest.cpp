// Files joined end to end make a stream that changes format part-way. The whole stream is
// converted, into the format of the part that lasts longest: another channel count duplicated or
// averaged exactly, another rate resampled; a warning says what was converted and how.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/converter/SameBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Reference.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavFile.h"

namespace {

using velorin_test::PrintTo;

// One row. The two recipes are encoded and joined in order. rate and channels are what the WAV
// must have, and warning is the text after "WARNING: the stream changes format: ". Fields a recipe
// leaves unset take Mp3Recipe's defaults, and the expected 44100 in the channel rows rests on that
// default rate.
struct FormatChangeCase {
    std::string name;
    Mp3Recipe first;
    Mp3Recipe second;
    int rate = 0; // the WAV's
    int channels = 0;
    std::string warning;
};

std::vector<FormatChangeCase> FormatChangeCases() {
    return {
        {"MonoThenLongerStereo",
         {.channels = 1, .seconds = 1.0},
         {.channels = 2, .seconds = 3.0},
         44100,
         2,
         "1.0 s of mono at 44100 Hz made stereo"},
        {"StereoThenShorterMono",
         {.channels = 2, .seconds = 3.0},
         {.channels = 1, .seconds = 1.0},
         44100,
         2,
         "1.0 s of mono at 44100 Hz made stereo"},
        {"StereoThenLongerMono",
         {.channels = 2, .seconds = 1.0},
         {.channels = 1, .seconds = 3.0},
         44100,
         1,
         "1.0 s of stereo at 44100 Hz made mono"},
        {"Rate44100ThenLonger48000",
         {.seconds = 1.0},
         {.sampleRate = 48000, .seconds = 3.0},
         48000,
         2,
         "1.0 s of stereo at 44100 Hz resampled to 48000 Hz"},
    };
}

// Hear has no state of its own, so it collects lines here. The test clears the vector before each
// conversion, so it holds that run's warnings only.
std::vector<std::string> g_warnings;

// Keeps only non-fatal lines that begin with "WARNING: ". rfind from position 0 can match only at
// the start, so it tests the prefix.
void Hear(const char* line, bool fatal) {
    if (!fatal && std::string(line).rfind("WARNING: ", 0) == 0)
        g_warnings.emplace_back(line);
}

// index counts 16-bit samples, not bytes. The low byte comes first, and the cast turns values
// above 32767 negative.
std::int16_t SampleAt(const Bytes& pcm, std::size_t index) {
    return static_cast<std::int16_t>(pcm[2 * index] | pcm[2 * index + 1] << 8);
}

// The first part's samples as the WAV must hold them when only the channel count differs.
Bytes InChannels(const Bytes& pcm, int from, int to) {
    if (from == to)
        return pcm;
    Bytes out;
    // Counts sample frames, meaning samples per channel. For example, 8 bytes of stereo is 2
    // frames.
    const std::size_t frames = pcm.size() / (2 * static_cast<std::size_t>(from));
    for (std::size_t i = 0; i < frames; ++i) {
        // Mono is copied as it stands. Stereo is averaged with an arithmetic right shift, which
        // rounds toward minus infinity: left 3 and right -4 give -1 >> 1 = -1. Any other pair of
        // counts is not handled.
        const int sample =
            from == 1 ? SampleAt(pcm, i) : (SampleAt(pcm, 2 * i) + SampleAt(pcm, 2 * i + 1)) >> 1;
        // Writes the same value to each target channel, low byte first.
        for (int c = 0; c < to; ++c) {
            out.push_back(static_cast<unsigned char>(sample & 0xFF));
            out.push_back(static_cast<unsigned char>(sample >> 8 & 0xFF));
        }
    }
    return out;
}

class FormatChangeTest : public testing::TestWithParam<FormatChangeCase> {};

TEST_P(FormatChangeTest, ConvertsTheWholeStreamIntoTheLongestPartsFormat) {
    const FormatChangeCase& row = GetParam();
    const Bytes first = EncodeMp3(row.first);
    const Bytes second = EncodeMp3(row.second);
    Bytes joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("in.mp3"), joined));
    g_warnings.clear();
    AudioConverter converter;
    ASSERT_EQ(converter.ConvertFile(dir.File("in.mp3").c_str(), dir.File("out.wav").c_str(),
                                    nullptr, {.parts = 1, .diagnostics = Hear}),
              CONVERT_OK);
    WavFile wav;
    ASSERT_TRUE(ReadWavFile(dir.File("out.wav"), wav));
    EXPECT_EQ(wav.sampleRate, static_cast<std::uint32_t>(row.rate));
    EXPECT_EQ(wav.channels, static_cast<std::uint32_t>(row.channels));
    EXPECT_EQ(wav.dataSize, wav.data.size());
    EXPECT_EQ(g_warnings,
              std::vector<std::string>{"WARNING: the stream changes format: " + row.warning});

    const ReferencePcm head = DecodeReference(first);
    const ReferencePcm tail = DecodeReference(second);
    ASSERT_TRUE(head.ok && tail.ok);
    const std::size_t block = 2 * static_cast<std::size_t>(row.channels);
    // Each part is decoded whole, and the part in the WAV's format comes through unchanged.
    const Bytes& kept = row.second.channels == row.channels && row.second.sampleRate == row.rate
                            ? tail.pcm
                            : head.pcm;
    // Compares addresses, not contents, to learn which part was chosen, since the two parts could
    // decode to equal bytes.
    const bool keptFirst = &kept == &head.pcm;
    ASSERT_GE(wav.data.size(), kept.size());
    // The kept part lies at the WAV's start when it came first in the stream, and at its end
    // otherwise.
    const Bytes keptInWav(
        keptFirst ? wav.data.begin() : wav.data.end() - static_cast<long>(kept.size()),
        keptFirst ? wav.data.begin() + static_cast<long>(kept.size()) : wav.data.end());
    EXPECT_TRUE(SameBytes(keptInWav, kept));
    const Mp3Recipe& other = keptFirst ? row.second : row.first;
    const Bytes& otherPcm = keptFirst ? tail.pcm : head.pcm;
    // The number of per-channel samples in the other part, at its own rate.
    const std::size_t otherSamples =
        otherPcm.size() / (2 * static_cast<std::size_t>(other.channels));
    // At the same rate only the channel count differs. The other part must then appear exactly as
    // InChannels converts it, and the WAV must hold nothing besides the two parts.
    if (other.sampleRate == row.rate) {
        const Bytes expected = InChannels(otherPcm, other.channels, row.channels);
        const Bytes otherInWav(
            keptFirst ? wav.data.end() - static_cast<long>(expected.size()) : wav.data.begin(),
            keptFirst ? wav.data.end() : wav.data.begin() + static_cast<long>(expected.size()));
        EXPECT_EQ(wav.data.size(), kept.size() + expected.size());
        EXPECT_TRUE(SameBytes(otherInWav, expected));
    } else {
        // Resampled: as many samples as the part lasts at the WAV's rate, give or take one.
        const double resampled = static_cast<double>(otherSamples) * row.rate / other.sampleRate;
        // Dividing by block turns the leftover bytes into sample frames. For example, 44100
        // decoded samples at 44100 Hz give a target of 44100 * 48000 / 44100 = 48000 at 48000 Hz.
        EXPECT_NEAR(static_cast<double>((wav.data.size() - kept.size()) / block), resampled, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Joined, FormatChangeTest, testing::ValuesIn(FormatChangeCases()),
                         RowName());

} // namespace
