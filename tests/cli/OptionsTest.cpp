/*
 * Checks ParseCommandLine against a table. Each row gives the arguments after the program name and
 * the Options expected. Rows cover short, grouped and long flags, "=" values, options after
 * inputs, and "--" ending options so that "-f.mp3" becomes an input. One parameterised test builds
 * a real argv, parses it, and compares the command and six fields.
 */
#include "cli/Options.h"

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    Options expected;
};

// Empty outputFile and outputDir stand for an option that was not given. The parser is expected to
// leave them empty in that case.
Options Expect(std::vector<std::string> inputs, bool force, bool quiet, int jobs,
               std::string outputFile = "", std::string outputDir = "") {
    Options options;
    options.inputs = std::move(inputs);
    options.force = force;
    options.quiet = quiet;
    options.jobs = jobs;
    options.outputFile = std::move(outputFile);
    options.outputDir = std::move(outputDir);
    return options;
}

std::vector<ParseCase> ParseCases() {
    // Rows without -j expect jobs to be 1, so 1 is taken as the parser's default.
    return {
        {"InputsOnly", {"a.mp3", "b.mp3"}, Expect({"a.mp3", "b.mp3"}, false, false, 1)},
        {"ShortFlags", {"-f", "-q", "-j", "3", "a.mp3"}, Expect({"a.mp3"}, true, true, 3)},
        {"GroupedShortFlags", {"-fqj2", "a.mp3"}, Expect({"a.mp3"}, true, true, 2)},
        {"LongFlags",
         {"--force", "--quiet", "--jobs=4", "a.mp3"},
         Expect({"a.mp3"}, true, true, 4)},
        {"OptionsAfterInputs",
         {"a.mp3", "-f", "b.mp3"},
         Expect({"a.mp3", "b.mp3"}, true, false, 1)},
        {"OutputFile", {"-o", "x.wav", "a.mp3"}, Expect({"a.mp3"}, false, false, 1, "x.wav")},
        {"LongOutputFile",
         {"--output", "x.wav", "a.mp3"},
         Expect({"a.mp3"}, false, false, 1, "x.wav")},
        {"OutputDirectory",
         {"--directory=out", "a.mp3", "b.mp3"},
         Expect({"a.mp3", "b.mp3"}, false, false, 1, "", "out")},
        {"DashDashEndsOptions", {"--", "-f.mp3"}, Expect({"-f.mp3"}, false, false, 1)},
    };
}

class OptionsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(OptionsTest, ReadsTheCommandLine) {
    const ParseCase& c = GetParam();
    std::vector<std::string> args = c.args;
    // argc counts the program name, so the parser sees the inputs from index 1. The four-argument
    // row "-f -q -j 3 a.mp3" gives argc 5.
    args.insert(args.begin(), "/some/path/velorin-convert");
    std::vector<char*> argv;
    // These pointers point into args' strings, so args must not grow or be destroyed while argv is
    // in use.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // The terminating null matches a real argv and is not counted in argc.
    argv.push_back(nullptr);

    const ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(args.size()), argv.data());

    // ASSERT stops here, so fields are never compared when a different command was chosen.
    ASSERT_EQ(parsed.command, Command::Convert);
    EXPECT_EQ(parsed.options.inputs, c.expected.inputs);
    EXPECT_EQ(parsed.options.force, c.expected.force);
    EXPECT_EQ(parsed.options.quiet, c.expected.quiet);
    EXPECT_EQ(parsed.options.jobs, c.expected.jobs);
    EXPECT_EQ(parsed.options.outputFile, c.expected.outputFile);
    EXPECT_EQ(parsed.options.outputDir, c.expected.outputDir);
}

INSTANTIATE_TEST_SUITE_P(Rows, OptionsTest, testing::ValuesIn(ParseCases()), RowName());

} // namespace
