// What the built command shows when standard error is a terminal.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/RowName.h"

namespace {

class TerminalProgressTest : public CliFixture {
protected:
    // A fresh pseudo-terminal has no size; stty gives it one before the command starts, as a
    // terminal window does.
    CliRun RunInColumns(int columns, const std::vector<std::string>& args) const {
        std::vector<std::string> shell{
            "-c", "stty cols " + std::to_string(columns) + " <&2 && exec \"$0\" \"$@\"",
            VELORIN_CONVERT_PATH};
        shell.insert(shell.end(), args.begin(), args.end());
        return RunCli(Path("."), shell, StderrTo::Terminal, "/bin/sh");
    }
};

struct WidthCase {
    const char* name;
    int columns;
    std::size_t barColumns;
};

class TerminalProgressWidthTest : public TerminalProgressTest,
                                  public testing::WithParamInterface<WidthCase> {};

TEST_P(TerminalProgressWidthTest, DrawsABarThatNeverWrapsAndErasesIt) {
    const WidthCase& row = GetParam();
    Mp3Recipe recipe;
    recipe.seconds = 2;
    MakeMp3("a.mp3", recipe);

    const CliRun run = RunInColumns(row.columns, {"a.mp3"});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read("a.wav"), EngineWav("a.mp3"));
    // The result line follows the bar, on the line the bar gave up; the terminal turns its
    // newline into a carriage return and a newline.
    const std::string result = "converted a.mp3 -> a.wav\r\n";
    ASSERT_TRUE(run.err.ends_with(result)) << run.err;
    const std::string drawn = run.err.substr(0, run.err.size() - result.size());
    // Each drawing starts at the line's start; the erasure is a run of blanks and a return.
    std::vector<std::string> drawings;
    for (std::size_t start = 0; start < drawn.size();) {
        ASSERT_EQ(drawn[start], '\r') << run.err;
        const std::size_t end = std::min(drawn.find('\r', start + 1), drawn.size());
        drawings.push_back(drawn.substr(start + 1, end - start - 1));
        start = end;
    }
    ASSERT_GE(drawings.size(), 4u) << run.err;
    EXPECT_EQ(drawings.back(), "") << run.err;
    EXPECT_EQ(drawings[drawings.size() - 2], std::string(drawings.front().size(), ' '));
    int last = -1;
    for (std::size_t i = 0; i + 2 < drawings.size(); ++i) {
        // The last column stays free: a character there wraps the line on some terminals.
        EXPECT_LT(drawings[i].size(), std::size_t(row.columns)) << drawings[i];
        int percent = -1;
        char bar[64] = {};
        ASSERT_EQ(std::sscanf(drawings[i].c_str(), "a.mp3 [%63[#.]] %d%% ", bar, &percent), 2)
            << drawings[i];
        EXPECT_GT(percent, last);
        EXPECT_LT(percent, 100);
        EXPECT_EQ(std::strlen(bar), row.barColumns) << drawings[i];
        EXPECT_EQ(std::string(bar).find_first_not_of('#'), row.barColumns * percent / 100);
        last = percent;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TerminalProgressWidthTest,
                         testing::Values(WidthCase{"Wide", 80, 30}, WidthCase{"Narrow", 30, 15}),
                         RowName());

TEST_F(TerminalProgressTest, ClearsTheBarBeforeAFailureIsReported) {
    MakeMp3("a.mp3");
    MakeFile("bad.mp3", std::string(20000, 'z'));

    const CliRun run = Run({"a.mp3", "bad.mp3"}, StderrTo::Terminal);

    EXPECT_EQ(run.exitCode, 1);
    // The terminal turns each newline into a carriage return and a newline.
    const std::string failure = "velorin-convert: bad.mp3: not MPEG audio (it is a text file)\r\n";
    ASSERT_TRUE(run.err.ends_with(failure)) << run.err;
    // Either the bad file's bar was erased, or none was drawn after the first file's result.
    const std::string beforeFailure = run.err.substr(0, run.err.size() - failure.size());
    EXPECT_TRUE(beforeFailure.ends_with(" \r") ||
                beforeFailure.ends_with("converted a.mp3 -> a.wav\r\n"))
        << run.err;
}

struct SilentCase {
    const char* name;
    std::vector<std::string> options;
    // The result lines the terminal gets instead, in any order.
    std::set<std::string> lines;
};

class SilentTerminalTest : public CliFixture, public testing::WithParamInterface<SilentCase> {};

TEST_P(SilentTerminalTest, ShowsNoBar) {
    MakeMp3("a.mp3");
    MakeMp3("b.mp3", MonoHalfSecond());
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"a.mp3", "b.mp3"});

    const CliRun run = Run(args, StderrTo::Terminal);

    EXPECT_EQ(run.exitCode, 0);
    std::set<std::string> lines;
    for (std::size_t start = 0; start < run.err.size();) {
        const std::size_t end = run.err.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << run.err;
        lines.insert(run.err.substr(start, end - start));
        start = end + 2;
    }
    // A drawing of the bar would leave a lone carriage return in a line.
    EXPECT_EQ(lines, GetParam().lines) << run.err;
    EXPECT_EQ(Read("b.wav"), EngineWav("b.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Rows, SilentTerminalTest,
                         testing::Values(SilentCase{"Quiet", {"-q"}, {}},
                                         SilentCase{"SeveralAtOnce",
                                                    {"-j", "2"},
                                                    {"converted a.mp3 -> a.wav",
                                                     "converted b.mp3 -> b.wav"}}),
                         RowName());

} // namespace
