/*
 * Checks how ParseCommandLine picks the file name. It takes the first argument that is neither
 * empty nor starts with '-'. A relative name is joined onto the working directory, and "." parts
 * are dropped, while ".." parts and absolute paths stay as given. Each row's arguments follow a
 * fixed program path, then InitCommandLine and ParseCommandLine run in that order.
 */
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "AfxTest.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// One row: a label, the arguments, the expected name, and whether that name is relative.
struct CommandLineCase {
    const char* name;
    // After the program's name.
    std::vector<const char*> arguments;
    // Relative to the working directory when `relative`.
    const char* fileName;
    bool relative;
};

class CommandLineTest : public AfxTest, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, FileNameIsTheFirstPlainArgumentAsAFullPath) {
    // argv[0] is the program's own path, which parsing never takes as the file name.
    std::vector<const char*> argv{"/usr/bin/Velorin-1.00"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // Takes argc and argv in the form main receives them.
    TheTestApp().InitCommandLine(static_cast<int>(argv.size()), argv.data());

    CCommandLineInfo cmdInfo;
    TheTestApp().ParseCommandLine(cmdInfo);

    // Relative rows expect the working directory joined with the name, e.g. "song.mp3" in
    // "/home/u" gives "/home/u/song.mp3".
    const std::string expected =
        GetParam().relative ? (std::filesystem::current_path() / GetParam().fileName).string()
                            : GetParam().fileName;
    EXPECT_EQ(std::string{cmdInfo.m_strFileName}, expected);
}

// Traced: "./sub/./song.mp3" drops both "." parts to "sub/song.mp3", then gets the working
// directory in front; "-x" and "--flag" are skipped because they start with '-'.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    testing::Values(
        CommandLineCase{"NoArguments", {}, "", false},
        CommandLineCase{"OneFile", {"/music/song.mp3"}, "/music/song.mp3", false},
        CommandLineCase{"FirstOfSeveral", {"/music/a.mp3", "/music/b.mp3"}, "/music/a.mp3", false},
        CommandLineCase{"RelativeMadeFull", {"song.mp3"}, "song.mp3", true},
        CommandLineCase{"RelativeInAFolder", {"sub/song one.mp3"}, "sub/song one.mp3", true},
        CommandLineCase{"DotsDropped", {"./sub/./song.mp3"}, "sub/song.mp3", true},
        CommandLineCase{"DotDotsKept", {"sub/../song.mp3"}, "sub/../song.mp3", true},
        CommandLineCase{"AbsoluteKeptAsGiven", {"/music/../a.mp3"}, "/music/../a.mp3", false},
        CommandLineCase{"OptionsSkipped", {"-x", "--flag", "/music/a.mp3"}, "/music/a.mp3", false},
        CommandLineCase{"OnlyOptions", {"-v"}, "", false},
        CommandLineCase{"EmptyArgumentSkipped", {"", "/music/a.mp3"}, "/music/a.mp3", false}),
    RowName{});

} // namespace
