// Files that can't be converted among files that can.

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"

namespace {

class FailedFilesTest : public CliFixture, public testing::WithParamInterface<const char*> {
protected:
    void MakeBatch() {
        MakeMp3("a.mp3", StereoSecond());
        MakeMp3("b.mp3", MonoHalfSecond());
        MakeMp3("c.mp3", LowRateSecond());
        MakeFile("bad.mp3", std::string(3000, 'z'));
    }
};

// The engine's status and the file it belongs to must meet again in the parent, whichever of
// the processes ends first.
TEST_P(FailedFilesTest, EachFileGetsItsOwnResult) {
    MakeBatch();

    const CliRun run = Run({"-j", GetParam(), "a.mp3", "bad.mp3", "b.mp3", "missing.mp3", "c.mp3"});

    EXPECT_EQ(run.exitCode, 1);
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        const std::string mp3 = std::string(name) + ".mp3";
        const std::string wav = std::string(name) + ".wav";
        EXPECT_EQ(Read(wav), EngineWav(mp3));
        EXPECT_NE(run.err.find("converted " + mp3 + " -> " + wav + "\n"), std::string::npos)
            << run.err;
    }
    EXPECT_NE(run.err.find("velorin-convert: bad.mp3: not MPEG audio (it is a text file)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("velorin-convert: missing.mp3: can't read input: No such file or "
                           "directory\n"),
              std::string::npos)
        << run.err;
    // One line a file, whichever process wrote it; nothing on standard output.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 5) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find("converted bad.mp3"), std::string::npos);
    EXPECT_EQ(run.err.find("converted missing.mp3"), std::string::npos);
    EXPECT_EQ(Files(), (std::set<std::string>{"a.mp3", "a.wav", "b.mp3", "b.wav", "c.mp3", "c.wav",
                                              "bad.mp3"}));
}

TEST_P(FailedFilesTest, QuietKeepsOnlyTheFailures) {
    MakeBatch();

    const CliRun run = Run({"-q", "-j", GetParam(), "a.mp3", "missing.mp3"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Read("a.wav"), EngineWav("a.mp3"));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "velorin-convert: missing.mp3: can't read input: No such file or directory\n");
}

TEST_P(FailedFilesTest, AnUnwritableOutputIsNamed) {
    MakeBatch();

    const CliRun run = Run({"-j", GetParam(), "-o", "no/such/dir/a.wav", "a.mp3"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "velorin-convert: a.mp3: can't write output no/such/dir/a.wav: No such "
                       "file or directory\n");
}

// Rows: one file at a time in this process, and several child processes at once.
INSTANTIATE_TEST_SUITE_P(Jobs, FailedFilesTest, testing::Values("1", "2", "4"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             return std::string("j") + row.param;
                         });

} // namespace
