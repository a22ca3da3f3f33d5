// What the engine makes of inputs whose MPEG audio does not start at the first byte, or that
// hold none: junk before the stream, a RIFF/WAVE wrapper, other formats named .mp3, Layer II,
// free format, streams shorter than the run of frames that marks real audio.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "converter/Mp3Input.h"
#include "tests/converter/ConversionRun.h"
#include "tests/converter/SameBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ForeignFiles.h"
#include "tests/support/Id3Tags.h"
#include "tests/support/LayerTwo.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Mp3Reference.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TrailingTags.h"
#include "tests/support/WavFile.h"

namespace {

using velorin_test::PrintTo;

// Three seconds of stereo: long enough for every junk prefix to be a small part of the file.
const Bytes& CleanMp3() {
    static const Bytes mp3 = EncodeMp3({.infoTag = true, .seconds = 3.0});
    return mp3;
}

// The first frames of a stream without its Info frame.
Bytes FirstFrames(const Bytes& mp3, std::size_t count) {
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    const std::size_t first = frames.front().infoTag ? 1 : 0;
    const Mp3Frame& last = frames.at(first + count - 1);
    return Bytes(mp3.begin() + static_cast<long>(frames[first].offset),
                 mp3.begin() + static_cast<long>(last.offset + last.length));
}

enum class Expect {
    CleanWav,  // the same WAV, byte for byte, as the clean MP3 gives
    Reference, // the samples a decode of `audio` in one go gives
    NoAudio,   // -4, its message, and no WAV
};

struct StreamCase {
    std::string name;
    std::function<Bytes()> input;
    Expect expect;
    // Reference rows: the bytes whose decode the WAV must hold, and how many samples that is.
    std::function<Bytes()> audio = nullptr;
    std::int64_t samples = 0;
};

std::vector<StreamCase> StreamCases() {
    const auto junkBefore = [](std::size_t size, std::uint32_t seed) {
        return [=] { return Joined({JunkBytes(size, seed), CleanMp3()}); };
    };
    const auto clean = [] { return CleanMp3(); };
    const auto layerTwo = [] { return LayerTwoToneStream(50); };
    const auto freeFormat = [] {
        return EncodeMp3({.bitrateKbps = 128, .freeFormat = true, .seconds = 1.0});
    };
    const auto twoFrames = [] { return FirstFrames(CleanMp3(), 2); };
    return {
        {"Clean", clean, Expect::CleanWav},
        {"Junk2KiB", junkBefore(2048, 1), Expect::CleanWav},
        {"Junk3KiBOdd", junkBefore(3001, 2), Expect::CleanWav},
        {"Junk17KiB", junkBefore(17 * 1024 + 5, 3), Expect::CleanWav},
        {"Junk64KiBAndABit", junkBefore(64 * 1024 + 7, 4), Expect::CleanWav},
        {"Junk300KiB", junkBefore(300 * 1024, 5), Expect::CleanWav},
        {"Id3v2TagThenJunk",
         [] {
             return Joined({MakeId3v2Tag(3, 4096, false), JunkBytes(5000, 6), CleanMp3()});
         },
         Expect::CleanWav},
        {"RiffWrapped", [] { return RiffWrappedMp3(CleanMp3()); }, Expect::CleanWav},
        {"JunkThenLayerTwo",
         [] {
             return Joined({JunkBytes(4000, 7), LayerTwoToneStream(50)});
         },
         Expect::Reference, layerTwo, 50 * 1152},
        {"LayerTwo", layerTwo, Expect::Reference, layerTwo, 50 * 1152},
        {"FreeFormat", freeFormat, Expect::Reference, freeFormat, 40 * 1152},
        {"TwoFramesOnly", twoFrames, Expect::Reference, twoFrames, 2 * 1152},
        {"TwoFramesThenId3v1",
         [=] {
             return Joined({twoFrames(), Id3v1Tag()});
         },
         Expect::Reference, twoFrames, 2 * 1152},
        {"AudioPastTheSearchLimit",
         [] {
             return Joined({JunkBytes(static_cast<std::size_t>(Mp3Input::kSearchLimit) + 4096, 8),
                            CleanMp3()});
         },
         Expect::NoAudio},
        {"PcmWav", [] { return PcmWavFile(44100, 2, 1.0); }, Expect::NoAudio},
        {"PcmWavMono11k", [] { return PcmWavFile(11025, 1, 1.0); }, Expect::NoAudio},
        {"OggVorbis", OggVorbisFile, Expect::NoAudio},
        {"Flac", FlacFile, Expect::NoAudio},
        {"M4a", M4aFile, Expect::NoAudio},
        {"AdtsAac", AdtsAacFile, Expect::NoAudio},
        {"OnlyJunk", [] { return JunkBytes(200 * 1024, 9); }, Expect::NoAudio},
        {"OneFalseFrameHeader", [] { return Bytes{0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0}; },
         Expect::NoAudio},
    };
}

class FindStreamTest : public testing::TestWithParam<StreamCase> {
protected:
    TempDir m_dir;
};

TEST_P(FindStreamTest, ConvertsTheStreamOrRefusesTheFile) {
    const StreamCase& row = GetParam();
    const std::string mp3Path = m_dir.File("in.mp3");
    const std::string wavPath = m_dir.File("out.wav");
    ASSERT_TRUE(WriteFileBytes(mp3Path, row.input()));
    const ConversionRun run = Convert(mp3Path, wavPath);

    if (row.expect == Expect::NoAudio) {
        EXPECT_EQ(run.status, CONVERT_NO_AUDIO);
        EXPECT_EQ(run.stdoutText, "FATAL ERROR: file '" + mp3Path +
                                      "' holds no mp3 audio that can be decoded. Aborting!\n\n");
        EXPECT_FALSE(FileExists(wavPath));
        return;
    }
    ASSERT_EQ(run.status, CONVERT_OK) << run.stdoutText;
    EXPECT_EQ(run.stdoutText, "");
    const Bytes wav = ReadFileBytes(wavPath);
    if (row.expect == Expect::CleanWav) {
        const std::string cleanMp3 = m_dir.File("clean.mp3");
        const std::string cleanWav = m_dir.File("clean.wav");
        ASSERT_TRUE(WriteFileBytes(cleanMp3, CleanMp3()));
        ASSERT_EQ(Convert(cleanMp3, cleanWav).status, CONVERT_OK);
        EXPECT_TRUE(SameBytes(wav, ReadFileBytes(cleanWav)));
        return;
    }
    WavFile parsed;
    ASSERT_TRUE(ParseWav(wav, parsed));
    const ReferencePcm reference = DecodeReference(row.audio());
    EXPECT_EQ(parsed.channels, reference.channels);
    EXPECT_EQ(parsed.sampleRate, static_cast<std::uint32_t>(reference.sampleRate));
    EXPECT_EQ(static_cast<std::int64_t>(parsed.data.size()), row.samples * 2 * parsed.channels);
    EXPECT_TRUE(SameBytes(parsed.data, reference.pcm));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FindStreamTest, testing::ValuesIn(StreamCases()), RowName());

} // namespace
