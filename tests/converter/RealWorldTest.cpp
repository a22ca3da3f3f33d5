// Files that people have, made small: each row is a kind of file that other tools and editors
// write, and what a conversion of it must give, by the decoder's own output or by refusal.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/converter/SameBytes.h"
#include "tests/support/Containers.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ForeignFiles.h"
#include "tests/support/Id3Tags.h"
#include "tests/support/LayerOne.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Mp3Reference.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TrailingTags.h"
#include "tests/support/WavFile.h"

namespace {

using velorin_test::PrintTo;

constexpr int kDecoderDelay = 529;

// An MPEG-1 stereo Info frame: the Xing header after 32 bytes of side information, the LAME tag
// 120 bytes on, its delay and padding 21 bytes into it, its CRC-16 of all before it 34 bytes in.
constexpr std::size_t kXing = 4 + 32;
constexpr std::size_t kLameTag = kXing + 120;
constexpr std::size_t kTagCrc = kLameTag + 34;

Bytes Tagged(EncoderGap* gap = nullptr) {
    return EncodeMp3({.infoTag = true, .seconds = 2.0, .content = Mp3Content::PinkNoise}, gap);
}

// What tools such as mp3packer leave: the tag kept, its delay and padding set to 0.
Bytes TagOfZeroDelayAndPadding() {
    Bytes mp3 = Tagged();
    unsigned char* gap = mp3.data() + kLameTag + 21;
    gap[0] = gap[1] = gap[2] = 0;
    const std::uint16_t crc = LameTagCrc16(mp3.data(), kTagCrc);
    mp3[kTagCrc] = static_cast<unsigned char>(crc >> 8);
    mp3[kTagCrc + 1] = static_cast<unsigned char>(crc);
    return mp3;
}

// A Xing frame of another encoder: frame count and byte count, no LAME tag, and its own bytes
// where a LAME tag's would be.
Bytes XingWithoutLameTag() {
    Bytes mp3 = Tagged();
    const Bytes junk = JunkBytes(ScanMp3Frames(mp3)[0].length - kXing - 16, 7);
    const unsigned char flags[] = {0, 0, 0, 3};
    std::copy(std::begin(flags), std::end(flags), mp3.begin() + kXing + 4);
    std::copy(junk.begin(), junk.end(), mp3.begin() + kXing + 16);
    return mp3;
}

// An edit that cut the first audio frame short, leaving the Info frame before it.
Bytes InfoFrameThenAFrameCutShort() {
    const Bytes mp3 = Tagged();
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    Bytes cut(mp3.begin(),
              mp3.begin() + static_cast<long>(frames[1].offset + frames[1].length / 2));
    cut.insert(cut.end(), mp3.begin() + static_cast<long>(frames[2].offset), mp3.end());
    return cut;
}

// A tag whose picture holds free-format Layer I headers, cut off inside the tag.
Bytes TagCutShortOverFreeFormatHeaders() {
    Bytes tag = MakeId3v2Header(3, 1 << 20, 0);
    for (int i = 0; i < 40; ++i) {
        const Bytes header = {0xFF, 0xFF, 0x00, 0x00};
        tag.insert(tag.end(), header.begin(), header.end());
        tag.resize(tag.size() + 92, 0);
    }
    return tag;
}

Bytes OneFrameThen(const Bytes& trailer) {
    const Bytes mp3 = EncodeMp3({.seconds = 0.5});
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    return Joined({Bytes(mp3.begin() + static_cast<long>(frames[0].offset),
                         mp3.begin() + static_cast<long>(frames[0].offset + frames[0].length)),
                   trailer});
}

Bytes Cut(const Bytes& pcm, std::size_t skip, std::size_t hold) {
    if (skip + hold >= pcm.size())
        return {};
    return Bytes(pcm.begin() + static_cast<long>(skip), pcm.end() - static_cast<long>(hold));
}

struct Result {
    int status = 0;
    WavFile wav;
};

struct RealWorldCase {
    std::string name;
    std::function<Bytes()> input;
    bool gapless = true;
    int status = CONVERT_OK;
    // For rows that convert: the bytes the WAV's data must be, given the input, or where
    // nothing but the encoder knows them, how many samples a channel must have.
    std::function<Bytes(const Bytes&)> expected;
    std::int64_t samples = 0;
};

std::vector<RealWorldCase> RealWorldCases() {
    const auto whole = [](const Bytes& mp3) { return DecodeReference(mp3).pcm; };
    return {
        {"LameTagOfZeroDelayStillCutsTheDecodersDelay", TagOfZeroDelayAndPadding, true, CONVERT_OK,
         [whole](const Bytes& mp3) { return Cut(whole(mp3), kDecoderDelay * 4, 0); }},
        {"XingFrameWithoutLameTagCutsNothing", XingWithoutLameTag, true, CONVERT_OK, whole},
        {"InfoFrameBeforeAFrameCutShortStillCuts", InfoFrameThenAFrameCutShort, true, CONVERT_OK,
         [whole](const Bytes& mp3) {
             EncoderGap gap;
             Tagged(&gap);
             return Cut(whole(mp3), (gap.delay + kDecoderDelay) * 4,
                        (gap.padding - kDecoderDelay) * 4);
         }},
        {"MpegProgramStreamIsRefused",
         [] { return MpegProgramStreamWithMp3(EncodeMp3({.seconds = 1.0})); }, true,
         CONVERT_NO_AUDIO, nullptr},
        {"AviFileIsRefused", [] { return AviWithMp3(EncodeMp3({.seconds = 1.0})); }, true,
         CONVERT_NO_AUDIO, nullptr},
        {"TransportStreamIsRefused",
         [] { return TransportStreamWithMp3(EncodeMp3({.seconds = 1.0})); }, true, CONVERT_NO_AUDIO,
         nullptr},
        {"TagCutShortIsOnlyATag", TagCutShortOverFreeFormatHeaders, true, CONVERT_NO_AUDIO,
         nullptr},
        {"TinyMpeg2WithInfoFrameConverts",
         [] {
             return EncodeMp3({.sampleRate = 16000,
                               .channels = 1,
                               .bitrateKbps = 64,
                               .infoTag = true,
                               .seconds = 0.1});
         },
         true, CONVERT_OK, nullptr, 1600},
        // Two 72-byte frames: fewer bytes than the decoder looks ahead of a stream's first frame.
        {"StreamShorterThanTheDecodersLookaheadConverts",
         [] {
             const Bytes mp3 = EncodeMp3({.sampleRate = 8000, .channels = 1, .bitrateKbps = 8});
             return Bytes(mp3.begin(),
                          mp3.begin() + static_cast<long>(ScanMp3Frames(mp3)[2].offset));
         },
         false, CONVERT_OK, nullptr, 2 * 576},
        {"OneFrameThenApeTagConverts", [] { return OneFrameThen(ApeTag()); }, false, CONVERT_OK,
         whole},
        {"OneFrameThenId3v1TagConverts", [] { return OneFrameThen(Id3v1Tag()); }, false, CONVERT_OK,
         whole},
        {"TagThatLeavesNoSamplesSaysSo",
         [] {
             const Bytes mp3 = Tagged();
             const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
             return Bytes(mp3.begin(),
                          mp3.begin() + static_cast<long>(frames[1].offset + frames[1].length));
         },
         true, CONVERT_NO_SAMPLES, nullptr},
        {"LayerOneStereoConverts", [] { return LayerOneStream({.mode = LayerOneMode::Stereo}); },
         false, CONVERT_OK, whole},
        {"LayerOneJointStereoIsRefused",
         [] { return LayerOneStream({.mode = LayerOneMode::JointStereo, .modeExt = 1}); }, false,
         CONVERT_UNDECODABLE, nullptr},
        {"LayerOneMpeg2JointStereoIsRefused",
         [] {
             return LayerOneStream({.version = 2,
                                    .mode = LayerOneMode::JointStereo,
                                    .sampleRate = 22050,
                                    .bitrateKbps = 256});
         },
         false, CONVERT_UNDECODABLE, nullptr},
    };
}

class RealWorldTest : public testing::TestWithParam<RealWorldCase> {};

TEST_P(RealWorldTest, GivesWhatTheStreamHolds) {
    const RealWorldCase& row = GetParam();
    const Bytes mp3 = row.input();
    ASSERT_FALSE(mp3.empty());
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("in.mp3"), mp3));
    AudioConverter converter;
    const int status =
        converter.ConvertFile(dir.File("in.mp3").c_str(), dir.File("out.wav").c_str(), nullptr,
                              {.gapless = row.gapless, .parts = 1});
    ASSERT_EQ(status, row.status) << converter.Message();
    if (status != CONVERT_OK) {
        EXPECT_FALSE(FileExists(dir.File("out.wav")));
        return;
    }
    WavFile wav;
    ASSERT_TRUE(ReadWavFile(dir.File("out.wav"), wav));
    if (!row.expected) {
        EXPECT_EQ(static_cast<std::int64_t>(wav.data.size()) / (2 * wav.channels), row.samples);
        return;
    }
    const Bytes expected = row.expected(mp3);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(SameBytes(wav.data, expected));
}

INSTANTIATE_TEST_SUITE_P(Files, RealWorldTest, testing::ValuesIn(RealWorldCases()), RowName());

} // namespace
