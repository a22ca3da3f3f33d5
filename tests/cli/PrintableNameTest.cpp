// Names reach the terminal escaped as ls -b escapes them: a name can't move the cursor, recolour
// or retitle the terminal, and what is printed tells the names apart.

#include "converter/PrintableName.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct NameCase {
    std::string name;
    std::string input;
    std::string printed;
};

std::vector<NameCase> NameCases() {
    using namespace std::string_literals;
    return {
        {"Plain", "song one.mp3", "song one.mp3"},
        {"Utf8", "caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x8E\xB5.mp3",
         "caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x8E\xB5.mp3"},
        {"Newline", "a\nb.mp3", "a\\nb.mp3"},
        {"TabAndCarriageReturn", "a\tb\rc", "a\\tb\\rc"},
        {"EscapeSequence", "\x1B]0;owned\x07.mp3", "\\033]0;owned\\a.mp3"},
        {"Delete", "a\x7F", "a\\177"},
        {"Backslash", "a\\nb", "a\\\\nb"},
        {"C1Control",
         "a\xC2\x9B"
         "31m",
         "a\\302\\23331m"},
        {"NotUtf8", "a\xFF\xC3(", "a\\377\\303("},
        {"Overlong", "\xC0\xAF", "\\300\\257"},
        {"Surrogate", "\xED\xA0\x80", "\\355\\240\\200"},
        {"CutShort", "a\xE2\x99", "a\\342\\231"},
        {"Nul", "a\0b"s, "a\\000b"},
    };
}

class PrintableNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(PrintableNameTest, EscapesWhatATerminalWouldActOn) {
    EXPECT_EQ(PrintableName(GetParam().input), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Names, PrintableNameTest, testing::ValuesIn(NameCases()), RowName());

class PrintedNamesTest : public CliFixture {};

// The lines of a conversion and of a failure name their files escaped.
TEST_F(PrintedNamesTest, ResultLinesNameFilesEscaped) {
    const std::string name = "a\x1B[31m\nb";
    MakeMp3(name + ".mp3");
    MakeFile(name + "-text.mp3", "not audio");
    const CliRun run = Run({name + ".mp3", name + "-text.mp3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("converted a\\033[31m\\nb.mp3 -> a\\033[31m\\nb.wav\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("velorin-convert: a\\033[31m\\nb-text.mp3: "), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
}

} // namespace
