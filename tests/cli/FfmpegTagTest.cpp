// Streams that FFmpeg's MP3 muxer wrote carry a LAME tag whose CRC-16 follows FFmpeg's own rule,
// which LAME's agrees with only for MPEG-1 stereo. Converted as the command does by default,
// gapless, each gives exactly the WAV `lame --decode` writes: mono and stereo, MPEG-1, 2 and 2.5,
// constant and variable bit rate, in one piece and in parts. A tag whose CRC follows neither rule
// is refused and cuts nothing.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/cli/PeerTools.h"
#include "tests/converter/SameBytes.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// The LAME tag: the encoder's name first, its CRC-16 34 bytes on.
constexpr std::size_t kTagCrc = 34;

struct FfmpegCase {
    std::string name;
    std::vector<std::string> encode; // ffmpeg's output options, before the codec's
    std::string seconds = "2";
    std::vector<std::string> convert = {}; // velorin-convert's options beyond -o
    // One bit of the tag's stored CRC flipped: a tag of neither rule, which must cut nothing.
    bool crcDamaged = false;
};

std::vector<FfmpegCase> FfmpegCases() {
    return {
        {"Mpeg1MonoCbr", {"-ac", "1", "-ar", "44100", "-b:a", "64k"}},
        // FFmpeg gives the Info frame of these 182 bytes, fewer than its CRC covers.
        {"Mpeg1MonoVbr", {"-ac", "1", "-ar", "44100", "-q:a", "4"}},
        {"Mpeg1StereoCbr", {"-ac", "2", "-ar", "44100", "-b:a", "128k"}},
        {"Mpeg1StereoVbr", {"-ac", "2", "-ar", "48000", "-q:a", "2"}},
        {"Mpeg2MonoCbr", {"-ac", "1", "-ar", "22050", "-b:a", "32k"}},
        {"Mpeg2StereoCbr", {"-ac", "2", "-ar", "24000", "-b:a", "64k"}},
        {"Mpeg2StereoVbr", {"-ac", "2", "-ar", "22050", "-q:a", "6"}},
        {"Mpeg25MonoCbr", {"-ac", "1", "-ar", "11025", "-b:a", "16k"}},
        {"Mpeg25StereoVbr", {"-ac", "2", "-ar", "11025", "-q:a", "7"}},
        {"Mpeg25Mono8kVbr", {"-ac", "1", "-ar", "8000", "-q:a", "9"}},
        // Long enough for two parts of the default minute each: the parts read the tag apart.
        {"Mpeg2MonoInParts", {"-ac", "1", "-ar", "22050", "-b:a", "32k"}, "130", {"--split", "2"}},
        {"Mpeg2MonoCrcOfNeitherRule", {"-ac", "1", "-ar", "22050", "-b:a", "32k"}, "2", {}, true},
        {"Mpeg1StereoCrcOfNeitherRule",
         {"-ac", "2", "-ar", "44100", "-b:a", "128k"},
         "2",
         {},
         true},
    };
}

// Where the first MPEG frame starts: after the ID3v2 tag FFmpeg puts in front.
std::size_t AfterId3v2(const Bytes& mp3) {
    constexpr std::size_t kHeader = 10;
    if (mp3.size() < kHeader || std::memcmp(mp3.data(), "ID3", 3) != 0)
        return 0;
    // The body's size in four bytes of seven bits each.
    return kHeader + (std::size_t{mp3[6]} << 21 | std::size_t{mp3[7]} << 14 |
                      std::size_t{mp3[8]} << 7 | mp3[9]);
}

// Flips the low bit of the stored CRC of the LAME tag in the stream's Info frame; false when
// there is no tag of FFmpeg's there.
bool DamageTagCrc(Bytes& mp3) {
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3, AfterId3v2(mp3));
    if (frames.empty() || !frames[0].infoTag)
        return false;
    const auto frame = mp3.begin() + static_cast<long>(frames[0].offset);
    const auto end = frame + static_cast<long>(frames[0].length);
    const char name[] = "Lavc";
    const auto tag = std::search(frame, end, name, name + 4);
    if (end - tag < static_cast<long>(kTagCrc + 2))
        return false;
    tag[kTagCrc + 1] ^= 1;
    return true;
}

class FfmpegTagTest : public CliFixture, public testing::WithParamInterface<FfmpegCase> {
protected:
    // Encodes two channels of noise, each its own, with libmp3lame through ffmpeg into in.mp3.
    void Encode(const FfmpegCase& row) {
        const std::string ffmpeg = FindPeerTool("ffmpeg");
        ASSERT_FALSE(ffmpeg.empty()) << "ffmpeg is not installed; scripts/test.sh installs it";
        std::vector<std::string> args = {"-v", "error", "-nostdin", "-y"};
        for (const char* noise : {"anoisesrc=c=pink:s=1:a=0.5", "anoisesrc=c=brown:s=2:a=0.5"})
            args.insert(args.end(),
                        {"-f", "lavfi", "-i", std::string(noise) + ":d=" + row.seconds});
        args.insert(args.end(), {"-filter_complex", "[0][1]amerge=inputs=2"});
        args.insert(args.end(), row.encode.begin(), row.encode.end());
        args.insert(args.end(), {"-c:a", "libmp3lame", "in.mp3"});
        const CliRun run = RunCli(Path(""), args, StderrTo::Pipe, ffmpeg.c_str());
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    // velorin-convert's WAV of in.mp3 with the options given.
    Bytes Convert(std::vector<std::string> args, const std::string& wav) {
        args.insert(args.end(), {"-o", wav, "in.mp3"});
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A redo in one piece says so: the parts asked for must be the parts decoded.
        EXPECT_EQ(run.err.find("WARNING"), std::string::npos) << run.err;
        return Read(wav);
    }
};

TEST_P(FfmpegTagTest, WritesWhatLameDecodeWrites) {
    const FfmpegCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(Encode(row));
    if (row.crcDamaged) {
        Bytes mp3 = Read("in.mp3");
        ASSERT_TRUE(DamageTagCrc(mp3));
        ASSERT_TRUE(WriteFileBytes(Path("in.mp3"), mp3));
    }
    const Bytes wav = Convert(row.convert, "velorin.wav");
    ASSERT_FALSE(wav.empty());
    if (row.crcDamaged) {
        // lame --decode checks no CRC: the tag counts for it, and it can't say what is kept.
        EXPECT_TRUE(SameBytes(wav, Convert({"--no-gapless"}, "whole.wav")));
        return;
    }
    ASSERT_TRUE(LameDecode(Path(""), "in.mp3", "lame.wav"));
    EXPECT_TRUE(SameBytes(wav, Read("lame.wav")));
}

INSTANTIATE_TEST_SUITE_P(Streams, FfmpegTagTest, testing::ValuesIn(FfmpegCases()), RowName());

} // namespace
