/*
 * Checks OutputPathFor against a table of input, -o file, -d folder and expected path, where an
 * empty string means the option was not given. Only the extension after the last slash is replaced
 * or appended. The -o file is taken verbatim, and -d keeps just the input's base name.
 */
#include "cli/OutputNaming.h"

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

struct NamingCase {
    const char* name;
    const char* input;
    const char* outputFile;
    const char* outputDir;
    const char* expected;
};

std::vector<NamingCase> NamingCases() {
    // "dir.v2/track" has no extension, so ".wav" is appended. A leading dot, as in ".hidden", is
    // not an extension. "song.wav" maps onto itself, so an output may share the input's name.
    return {
        {"ReplacesMp3Extension", "a.mp3", "", "", "a.wav"},
        {"KeepsTheInputsFolder", "music/a.mp3", "", "", "music/a.wav"},
        {"KeepsAbsolutePaths", "/srv/music/a.mp3", "", "", "/srv/music/a.wav"},
        {"ReplacesOnlyTheLastExtension", "a.b.mp3", "", "", "a.b.wav"},
        {"ReplacesAnyExtension", "A.MP3", "", "", "A.wav"},
        {"AppendsWhenThereIsNoExtension", "track", "", "", "track.wav"},
        {"IgnoresADotInAFolderName", "dir.v2/track", "", "", "dir.v2/track.wav"},
        {"KeepsALeadingDotName", ".hidden", "", "", ".hidden.wav"},
        {"MapsAWavInputOntoItself", "song.wav", "", "", "song.wav"},
        {"TakesTheOutputFileAsGiven", "music/a.mp3", "x/out.data", "", "x/out.data"},
        {"PutsTheBaseNameInTheDirectory", "music/a.mp3", "", "out", "out/a.wav"},
        {"AcceptsADirectoryWithASlash", "a.mp3", "", "out/", "out/a.wav"},
        {"AppendsInTheDirectoryToo", "dir.v2/track", "", "/tmp/out", "/tmp/out/track.wav"},
    };
}

class OutputNamingTest : public testing::TestWithParam<NamingCase> {};

TEST_P(OutputNamingTest, NamesTheWav) {
    const NamingCase& c = GetParam();
    EXPECT_EQ(OutputPathFor(c.input, c.outputFile, c.outputDir), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, OutputNamingTest, testing::ValuesIn(NamingCases()), RowName());

} // namespace
