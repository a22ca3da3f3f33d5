// What the built command shows when standard error is a terminal.

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"

namespace {

class TerminalProgressTest : public CliFixture {};

TEST_F(TerminalProgressTest, DrawsABarAndErasesIt) {
    Mp3Recipe recipe;
    recipe.seconds = 2;
    MakeMp3("a.mp3", recipe);

    const CliRun run = Run({"a.mp3"}, StderrTo::Terminal);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "converted a.mp3 -> a.wav\n");
    EXPECT_EQ(Read("a.wav"), EngineWav("a.mp3"));
    // Each drawing starts at the line's start; the erasure is a run of blanks and a return.
    std::vector<std::string> drawings;
    for (std::size_t start = 0; start < run.err.size();) {
        ASSERT_EQ(run.err[start], '\r') << run.err;
        const std::size_t end = std::min(run.err.find('\r', start + 1), run.err.size());
        drawings.push_back(run.err.substr(start + 1, end - start - 1));
        start = end;
    }
    ASSERT_GE(drawings.size(), 4u) << run.err;
    EXPECT_EQ(drawings.back(), "") << run.err;
    EXPECT_EQ(drawings[drawings.size() - 2], std::string(drawings.front().size(), ' '));
    int last = -1;
    for (std::size_t i = 0; i + 2 < drawings.size(); ++i) {
        int percent = -1;
        char bar[64] = {};
        ASSERT_EQ(std::sscanf(drawings[i].c_str(), "a.mp3 [%63[#.]] %d%% ", bar, &percent), 2)
            << drawings[i];
        EXPECT_GT(percent, last);
        EXPECT_LT(percent, 100);
        EXPECT_EQ(std::string(bar).find_first_not_of('#'), std::size_t(30 * percent / 100));
        last = percent;
    }
}

TEST_F(TerminalProgressTest, ClearsTheBarBeforeAFailureIsReported) {
    MakeMp3("a.mp3");
    MakeFile("bad.mp3", std::string(20000, 'z'));

    const CliRun run = Run({"a.mp3", "bad.mp3"}, StderrTo::Terminal);

    EXPECT_EQ(run.exitCode, 1);
    // The terminal turns each newline into a carriage return and a newline.
    const std::string failure = "velorin-convert: bad.mp3: not MPEG audio (it is a text file)\r\n";
    ASSERT_TRUE(run.err.ends_with(failure)) << run.err;
    const std::string beforeFailure = run.err.substr(0, run.err.size() - failure.size());
    EXPECT_TRUE(beforeFailure.empty() || beforeFailure.ends_with(" \r")) << run.err;
}

struct SilentCase {
    const char* name;
    std::vector<std::string> options;
};

class SilentTerminalTest : public CliFixture, public testing::WithParamInterface<SilentCase> {};

TEST_P(SilentTerminalTest, ShowsNoBar) {
    MakeMp3("a.mp3");
    MakeMp3("b.mp3", MonoHalfSecond());
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"a.mp3", "b.mp3"});

    const CliRun run = Run(args, StderrTo::Terminal);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Read("b.wav"), EngineWav("b.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Rows, SilentTerminalTest,
                         testing::Values(SilentCase{"Quiet", {"-q"}},
                                         SilentCase{"SeveralAtOnce", {"-j", "2"}}),
                         [](const testing::TestParamInfo<SilentCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
