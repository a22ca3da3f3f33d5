// The command line as a user types it, through the built command.

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// Every usage error ends with this line, so each expected stderr below is "velorin-convert: ", the
// row's text, a newline and then this hint.
constexpr char kTryHelp[] = "Try 'velorin-convert --help' for more information.\n";

// One row of the table: the arguments handed to the command, and the single error line it must
// print for them.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says; // the line's text after the program's name, without its newline
};

// A name a shell's *.mp3 may hand over: it starts as a long option does, and its escape sequences
// would retitle and clear the terminal if it were printed raw.
constexpr char kHostileName[] = "--\x1b]0;title\a\x1b[2J.mp3";

// Bytes that could steer a terminal appear in the expected texts as a backslash and three octal
// digits: ESC (0x1b) as \033 and 0xff as \377. In AmbiguousLongOption, the empty name before '='
// is a prefix of every long option, so the row expects all ten to be listed.
std::vector<UsageCase> UsageCases() {
    return {
        {"NoInputs", {}, "no input files"},
        {"OnlyOptions", {"-f", "-j", "2"}, "no input files"},
        {"UnknownShortOption", {"-x", "a.mp3"}, "invalid option -- 'x'"},
        {"UnknownShortOptionInAGroup", {"-fxq", "a.mp3"}, "invalid option -- 'x'"},
        // The argument before the group is a long option: the error is still the short one's.
        {"UnknownShortOptionAfterALongOne", {"--force", "-xf", "a.mp3"}, "invalid option -- 'x'"},
        // ':' marks options that take an argument where the options are listed, not an option.
        {"ColonIsNoOption", {"-:", "a.mp3"}, "invalid option -- ':'"},
        {"UnknownShortOptionIsEscape", {"-\x1b", "a.mp3"}, R"(invalid option -- '\033')"},
        {"UnknownShortOptionIsNotUtf8", {"-\xff", "a.mp3"}, R"(invalid option -- '\377')"},
        {"UnknownLongOption", {"--bogus", "a.mp3"}, "unrecognized option '--bogus'"},
        {"UnknownLongOptionWithArgument",
         {"--bogus=1", "a.mp3"},
         "unrecognized option '--bogus=1'"},
        {"UnknownLongOptionIsAHostileName",
         {"a.mp3", kHostileName},
         R"(unrecognized option '--\033]0;title\a\033[2J.mp3')"},
        {"AmbiguousLongOption",
         {"--=1", "a.mp3"},
         "option '--=1' is ambiguous; possibilities: '--output' '--directory' '--force' '--quiet' "
         "'--jobs' '--no-gapless' '--rf64' '--split' '--help' '--version'"},
        {"FlagGivenAnArgument",
         {"--force=yes", "a.mp3"},
         "option '--force' doesn't allow an argument"},
        {"AbbreviatedFlagGivenAnEscape",
         {"--no-g=\x1b[2J", "a.mp3"},
         "option '--no-gapless' doesn't allow an argument"},
        {"OutputWithoutFile", {"a.mp3", "-o"}, "option requires an argument -- 'o'"},
        {"OutputWithoutFileInAGroup", {"a.mp3", "-fo"}, "option requires an argument -- 'o'"},
        {"DirectoryWithoutName",
         {"a.mp3", "--directory"},
         "option '--directory' requires an argument"},
        {"AbbreviatedSplitWithoutCount",
         {"a.mp3", "--sp"},
         "option '--split' requires an argument"},
        {"JobsWithoutCount", {"a.mp3", "-j"}, "option requires an argument -- 'j'"},
        {"ZeroJobs", {"-j", "0", "a.mp3"}, "invalid job count '0': give a whole number from 1 up"},
        {"NegativeJobs",
         {"-j", "-2", "a.mp3"},
         "invalid job count '-2': give a whole number from 1 up"},
        {"JobsNotANumber",
         {"-j", "x", "a.mp3"},
         "invalid job count 'x': give a whole number from 1 up"},
        {"JobsWithTrailingText",
         {"--jobs=2x", "a.mp3"},
         "invalid job count '2x': give a whole number from 1 up"},
        {"JobsTooLarge",
         {"-j", "99999999999", "a.mp3"},
         "invalid job count '99999999999': give a whole number from 1 up"},
        {"JobsAnEscape",
         {"-j", "\x1b[2J", "a.mp3"},
         R"(invalid job count '\033[2J': give a whole number from 1 up)"},
        {"ZeroParts",
         {"--split=0", "a.mp3"},
         "invalid part count '0': give a whole number from 1 up"},
        {"EmptyOutputFile", {"-o", "", "a.mp3"}, "option -o needs a non-empty argument"},
        {"EmptyDirectory", {"-d", "", "a.mp3"}, "option -d needs a non-empty argument"},
        {"OutputFileForTwoInputs",
         {"-o", "x.wav", "a.mp3", "b.mp3"},
         "-o takes a single input file"},
        {"OutputFileAndDirectory",
         {"-o", "x.wav", "-d", ".", "a.mp3"},
         "-o and -d can't be used together"},
    };
}

class UsageErrorTest : public CliFixture, public testing::WithParamInterface<UsageCase> {};

// Whatever the arguments, a usage error must stop the run before any input is read, so the
// folder's file list has to come out unchanged.
TEST_P(UsageErrorTest, ExitsWithTwoAndConvertsNothing) {
    MakeMp3("a.mp3");
    MakeMp3("b.mp3");
    // The hostile name exists as a real file. Its row must therefore still fail as an unknown
    // option, not convert the file or report a missing one.
    MakeMp3(kHostileName);
    const std::set<std::string> before = Files();

    const CliRun run = Run(GetParam().args);

    // Exit code 2 marks a usage error. It is kept apart from 1, which the other tests expect when
    // a conversion fails.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // An exact match allows nothing else on standard error: no progress bar, no "converted" line
    // and no second message.
    EXPECT_EQ(run.err, std::string("velorin-convert: ") + GetParam().says + "\n" + kTryHelp);
    // This repeats part of the check above, but it gives a direct message when the failure is a
    // raw escape byte.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
    // If no file was added or removed, no WAV was written for a.mp3, b.mp3 or the hostile-named
    // file.
    EXPECT_EQ(Files(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, UsageErrorTest, testing::ValuesIn(UsageCases()), RowName());

class InformationTest : public CliFixture {};

// The input given after the help option must be ignored: the run exits with 0 and leaves only
// a.mp3.
TEST_F(InformationTest, HelpPrintsUsageAndConvertsNothing) {
    MakeMp3("a.mp3");
    for (const char* help : {"--help", "-h"}) {
        const CliRun run = Run({help, "a.mp3"});
        EXPECT_EQ(run.exitCode, 0) << help;
        // An rfind starting at position 0 can only match at the start, so this checks that stdout
        // begins with the usage line.
        EXPECT_EQ(run.out.rfind("Usage: velorin-convert [OPTION]... INPUT...\n", 0), 0u);
        // Each option listed here must appear somewhere in the help text; the test does not check
        // where.
        for (const char* option :
             {"--output", "--directory", "--force", "--jobs", "--quiet", "--no-gapless", "--rf64"})
            EXPECT_NE(run.out.find(option), std::string::npos) << option;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(Files(), std::set<std::string>{"a.mp3"});
}

// The expected text is built from the VELORIN_VERSION macro, so the test follows whatever version
// the build defines instead of a fixed string.
TEST_F(InformationTest, VersionComesFromTheProject) {
    for (const char* version : {"--version", "-V"}) {
        const CliRun run = Run({version});
        EXPECT_EQ(run.exitCode, 0) << version;
        EXPECT_EQ(run.out, std::string("velorin-convert ") + VELORIN_VERSION + "\n");
        EXPECT_EQ(run.err, "");
    }
}

} // namespace
