// Names of devices stand for what the process was given, not for files with a folder: a WAV is
// never put beside one, never written to a terminal whatever name reaches it, and what help and
// version print must reach standard output.

#include <string>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"

namespace {

class DeviceNamesTest : public CliFixture {};

CliRun RunShell(const std::string& dir, std::string command) {
    command.replace(command.find("CONVERT"), 7, VELORIN_CONVERT_PATH);
    return RunCli(dir, {"-c", command}, StderrTo::Pipe, "/bin/sh");
}

TEST_F(DeviceNamesTest, HelpAndVersionFailWhenTheirOutputIsLost) {
    for (const char* option : {"--help", "--version"}) {
        const CliRun run = RunShell(Path(""), std::string("CONVERT ") + option + " > /dev/full");
        EXPECT_EQ(run.exitCode, 1) << option;
        EXPECT_EQ(run.err,
                  "velorin-convert: can't write to standard output: No space left on device\n")
            << option;
    }
}

// Redirected from a file, /dev/stdin names that file; a WAV beside it would be /dev/stdin.wav.
TEST_F(DeviceNamesTest, StandardInputByNameNeedsAnOutput) {
    MakeMp3("in.mp3");
    const CliRun run = RunShell(Path(""), "CONVERT -q /dev/stdin < in.mp3");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "velorin-convert: /dev/stdin: not a regular file: name the output with -o or -d\n");
}

// A terminal named by its own path, as /dev/tty or /dev/stdout name it: forced or not, no audio
// goes there.
TEST_F(DeviceNamesTest, TerminalByNameIsRefused) {
    MakeMp3("in.mp3");
    int master = -1;
    int terminal = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &terminal, name, nullptr, nullptr), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-o", name, "in.mp3"},
          std::vector<std::string>{"-f", "-o", name, "in.mp3"}}) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "velorin-convert: refusing to write audio to a terminal\n");
    }
    fcntl(master, F_SETFL, O_NONBLOCK);
    char received[64];
    EXPECT_LE(read(master, received, sizeof received), 0) << "audio reached the terminal";
    close(terminal);
    close(master);
}

} // namespace
