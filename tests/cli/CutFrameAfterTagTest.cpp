// A stream whose first audio frame an edit cut short, behind an Info frame with a LAME tag,
// converts into exactly the WAV `lame --decode` writes, the tag's delay and padding cut: from a
// file in one piece or with parts allowed, and from a pipe; in streams whose headers announce a
// CRC too, where LAME writes the Info frame's Xing header as if they did not.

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

constexpr std::size_t kHeaderSize = 4;

struct CutFrameCase {
    std::string name;
    Mp3Recipe recipe;
    // The shell command that converts in.mp3 into out.wav, CONVERT standing for the program.
    std::string command;
};

std::vector<CutFrameCase> CutFrameCases() {
    const Mp3Recipe mpeg1StereoCrc = {.bitrateKbps = 64,
                                      .infoTag = true,
                                      .seconds = 2.0,
                                      .crc = true,
                                      .content = Mp3Content::PinkNoise};
    const Mp3Recipe mpeg2MonoCrc = {.sampleRate = 22050,
                                    .channels = 1,
                                    .bitrateKbps = 56,
                                    .infoTag = true,
                                    .seconds = 2.0,
                                    .crc = true,
                                    .content = Mp3Content::PinkNoise};
    const Mp3Recipe mpeg1Stereo = {
        .bitrateKbps = 64, .infoTag = true, .seconds = 2.0, .content = Mp3Content::PinkNoise};
    const std::string file = "CONVERT -q -f -o out.wav in.mp3";
    const std::string onePiece = "CONVERT -q -f --split 1 -o out.wav in.mp3";
    const std::string pipe = "cat in.mp3 | CONVERT -q -f -o out.wav -";
    return {
        {"Mpeg1StereoCrcFile", mpeg1StereoCrc, file},
        {"Mpeg1StereoCrcOnePiece", mpeg1StereoCrc, onePiece},
        {"Mpeg1StereoCrcPipe", mpeg1StereoCrc, pipe},
        {"Mpeg2MonoCrcFile", mpeg2MonoCrc, file},
        {"Mpeg2MonoCrcOnePiece", mpeg2MonoCrc, onePiece},
        {"Mpeg2MonoCrcPipe", mpeg2MonoCrc, pipe},
        {"Mpeg1StereoFile", mpeg1Stereo, file},
        {"Mpeg1StereoPipe", mpeg1Stereo, pipe},
    };
}

class CutFrameAfterTagTest : public CliFixture, public testing::WithParamInterface<CutFrameCase> {};

TEST_P(CutFrameAfterTagTest, WritesWhatLameDecodeWrites) {
    const CutFrameCase& row = GetParam();
    const Bytes mp3 = EncodeMp3(row.recipe);
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    ASSERT_GE(frames.size(), 3u);
    std::string command = row.command;
    command.replace(command.find("CONVERT"), 7, VELORIN_CONVERT_PATH);
    const std::size_t length = frames[1].length;
    // The header alone, the header and its CRC, half the frame, all but its last byte.
    for (const std::size_t keep : {kHeaderSize, kHeaderSize + 2, length / 2, length - 1}) {
        SCOPED_TRACE("first audio frame cut after " + std::to_string(keep) + " bytes");
        Bytes cut(mp3.begin(), mp3.begin() + static_cast<long>(frames[1].offset + keep));
        cut.insert(cut.end(), mp3.begin() + static_cast<long>(frames[2].offset), mp3.end());
        ASSERT_TRUE(WriteFileBytes(Path("in.mp3"), cut));
        const CliRun run = RunCli(Path(""), {"-c", command}, StderrTo::Pipe, "/bin/sh");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(LameDecode(Path(""), "in.mp3", "lame.wav"));
        EXPECT_TRUE(SameBytes(Read("out.wav"), Read("lame.wav")));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, CutFrameAfterTagTest, testing::ValuesIn(CutFrameCases()),
                         RowName());

} // namespace
