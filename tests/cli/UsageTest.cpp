// The command line as a user types it, through the built command.

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/RowName.h"

namespace {

constexpr char kTryHelp[] = "Try 'velorin-convert --help' for more information.\n";

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* complaint; // part of the line that says what is wrong
};

std::vector<UsageCase> UsageCases() {
    return {
        {"NoInputs", {}, "no input files"},
        {"OnlyOptions", {"-f", "-j", "2"}, "no input files"},
        {"UnknownShortOption", {"-x", "a.mp3"}, "invalid option -- 'x'"},
        {"UnknownLongOption", {"--bogus", "a.mp3"}, "unrecognized option '--bogus'"},
        {"FlagGivenAnArgument", {"--force=yes", "a.mp3"}, "'--force' doesn't allow an argument"},
        {"OutputWithoutFile", {"a.mp3", "-o"}, "requires an argument -- 'o'"},
        {"DirectoryWithoutName", {"a.mp3", "--directory"}, "'--directory' requires an argument"},
        {"JobsWithoutCount", {"a.mp3", "-j"}, "requires an argument -- 'j'"},
        {"ZeroJobs", {"-j", "0", "a.mp3"}, "invalid job count '0'"},
        {"NegativeJobs", {"-j", "-2", "a.mp3"}, "invalid job count '-2'"},
        {"JobsNotANumber", {"-j", "x", "a.mp3"}, "invalid job count 'x'"},
        {"JobsWithTrailingText", {"--jobs=2x", "a.mp3"}, "invalid job count '2x'"},
        {"JobsTooLarge", {"-j", "99999999999", "a.mp3"}, "invalid job count '99999999999'"},
        {"EmptyOutputFile", {"-o", "", "a.mp3"}, "option -o needs a non-empty argument"},
        {"EmptyDirectory", {"-d", "", "a.mp3"}, "option -d needs a non-empty argument"},
        {"OutputFileForTwoInputs", {"-o", "x.wav", "a.mp3", "b.mp3"}, "-o takes a single input"},
        {"OutputFileAndDirectory", {"-o", "x.wav", "-d", ".", "a.mp3"}, "can't be used together"},
    };
}

class UsageErrorTest : public CliFixture, public testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithTwoAndConvertsNothing) {
    MakeMp3("a.mp3");
    MakeMp3("b.mp3");
    const std::set<std::string> before = Files();

    const CliRun run = Run(GetParam().args);

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("velorin-convert: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().complaint), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with(kTryHelp)) << run.err;
    EXPECT_EQ(Files(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, UsageErrorTest, testing::ValuesIn(UsageCases()), RowName());

class InformationTest : public CliFixture {};

TEST_F(InformationTest, HelpPrintsUsageAndConvertsNothing) {
    MakeMp3("a.mp3");
    for (const char* help : {"--help", "-h"}) {
        const CliRun run = Run({help, "a.mp3"});
        EXPECT_EQ(run.exitCode, 0) << help;
        EXPECT_EQ(run.out.rfind("Usage: velorin-convert [OPTION]... INPUT...\n", 0), 0u);
        for (const char* option :
             {"--output", "--directory", "--force", "--jobs", "--quiet", "--no-gapless", "--rf64"})
            EXPECT_NE(run.out.find(option), std::string::npos) << option;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(Files(), std::set<std::string>{"a.mp3"});
}

TEST_F(InformationTest, VersionComesFromTheProject) {
    for (const char* version : {"--version", "-V"}) {
        const CliRun run = Run({version});
        EXPECT_EQ(run.exitCode, 0) << version;
        EXPECT_EQ(run.out, std::string("velorin-convert ") + VELORIN_VERSION + "\n");
        EXPECT_EQ(run.err, "");
    }
}

} // namespace
