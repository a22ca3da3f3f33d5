// An input of - is the descriptor the command was given, read as it stands: through a pipe, past
// tags a pipe can't seek over, and from wherever the shell left a file's offset.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/Id3Tags.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// Larger than the stretch of input that is searched for audio, so audio behind it is found only
// when the tag is passed over by its declared size.
constexpr std::size_t kLargePicture = 5 << 20;
// Small enough that the pipe's whole content arrives in the first read.
constexpr std::size_t kSmallPicture = 3000;

struct StandardInputCase {
    std::string name;
    // The shell command that runs the program (CONVERT in it) on in.mp3.
    std::string command;
    // The size of the picture in in.mp3's tag.
    std::size_t pictureBytes = kLargePicture;
};

class StandardInputTest : public CliFixture,
                          public testing::WithParamInterface<StandardInputCase> {};

TEST_P(StandardInputTest, ConvertsTheAudioBehindWhatItSkips) {
    MakeMp3("tagless.mp3", {.channels = 1, .seconds = 2.0});
    MakeMp3("audio.mp3", {.seconds = 2.0, .content = Mp3Content::PinkNoise});
    const Bytes tag = MakeId3v2Tag(3, GetParam().pictureBytes, false);
    ASSERT_TRUE(WriteFileBytes(Path("in.mp3"), Joined({tag, Read("audio.mp3")})));
    // What the shell skips before the command runs: a whole other stream.
    ASSERT_TRUE(WriteFileBytes(Path("joined.mp3"), Joined({Read("tagless.mp3"), Read("in.mp3")})));

    std::string command = GetParam().command;
    command.replace(command.find("CONVERT"), 7, VELORIN_CONVERT_PATH);
    if (const std::size_t skip = command.find("SKIP"); skip != std::string::npos)
        command.replace(skip, 4, std::to_string(Read("tagless.mp3").size()));
    const CliRun run = RunCli(Path(""), {"-c", command}, StderrTo::Pipe, "/bin/sh");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Read("out.wav"), EngineWav("audio.mp3"));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, StandardInputTest,
    testing::Values(StandardInputCase{"PipeWithATagLargerThanTheSearch",
                                      "cat in.mp3 | CONVERT -q -o out.wav -"},
                    StandardInputCase{"PipeWithATagItReadsWhole",
                                      "cat in.mp3 | CONVERT -q -o out.wav -", kSmallPicture},
                    StandardInputCase{
                        "FileWhoseOffsetTheShellMoved",
                        "{ head -c SKIP >/dev/null; CONVERT -q -o out.wav -; } < joined.mp3"}),
    RowName());

} // namespace
