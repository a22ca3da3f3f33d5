// Every bad input of the shared table, handed to the built velorin-convert: the exit code, the
// line that names the input and the reason, nothing on standard output, the input left as it
// was and what is left on disk.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/PrintableName.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/InstalledCopy.h"
#include "tests/support/BadInputs.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

constexpr char kCommand[] = "velorin-convert";

// -f where the output exists beforehand, so that what the command does with the input shows,
// not its refusal to overwrite.
std::vector<std::string> Arguments(const BadInput& input) {
    std::vector<std::string> args;
    if (input.wavExisted)
        args.push_back("-f");
    args.insert(args.end(), {"-o", input.wavPath, input.mp3Path});
    return args;
}

// Standard error carries the command's line for the input, once, and no other line of the
// command's; the decoder adds remarks of its own about bytes it could not use.
testing::AssertionResult HasOnlyTheCommandsLine(std::string err, const std::string& line) {
    const std::size_t at = err.find(line);
    if (at == std::string::npos)
        return testing::AssertionFailure() << "no \"" << line << "\" in \"" << err << "\"";
    err.erase(at, line.size());
    if (err.find(kCommand) != std::string::npos)
        return testing::AssertionFailure() << "standard error also holds \"" << err << "\"";
    return testing::AssertionSuccess();
}

class CliBadInput : public testing::TestWithParam<BadInputRow> {};

TEST_P(CliBadInput, FailsCleanlyOrConvertsWhatIsThere) {
    const BadInputRow& row = GetParam();
    TempDir dir;
    BadInput input;
    ASSERT_TRUE(LayOut(row, dir.Path(), input));

    CliRun run;
    if (row.unprivileged) {
        // The user nobody can't reach a build folder that lies inside a private one (a fresh
        // clone under mktemp -d, say), so it runs its own copy of the command.
        const TempDir programDir;
        const std::string program = InstallCopyOfTheCommand(programDir.Path());
        ASSERT_FALSE(program.empty());
        std::vector<std::string> fields;
        const NobodyRun ran = RunAsNobody(
            [&] {
                const CliRun there =
                    RunCli(dir.Path(), Arguments(input), StderrTo::Pipe, program.c_str());
                return std::vector<std::string>{std::to_string(there.exitCode), there.out,
                                                there.err};
            },
            fields);
        if (ran == NobodyRun::CannotDrop)
            GTEST_SKIP() << "this process can't become the user nobody";
        ASSERT_EQ(ran, NobodyRun::Ran);
        ASSERT_EQ(fields.size(), 3u);
        run = {std::stoi(fields[0]), fields[1], fields[2]};
    } else {
        ASSERT_TRUE(RunUnderRowLimits(row, [&] { run = RunCli(dir.Path(), Arguments(input)); }));
    }

    // Standard output is kept for WAV bytes: every line goes to standard error.
    EXPECT_EQ(run.out, "");
    if (row.outcome == BadInputOutcome::Converts) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Names are printed escaped, as ls -b prints them.
        EXPECT_NE(run.err.find("converted " + PrintableName(input.mp3Path) + " -> " +
                               PrintableName(input.wavPath) + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find(kCommand), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(HasOnlyTheCommandsLine(run.err, std::string(kCommand) + ": " +
                                                        PrintableName(input.mp3Path) + ": " +
                                                        PrintableName(input.cliReason) + "\n"));
        // The engine's own fatal line would say the same again.
        EXPECT_EQ(run.err.find("FATAL ERROR"), std::string::npos) << run.err;
    }
    EXPECT_EQ(FindDiskViolation(row, input), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, CliBadInput, testing::ValuesIn(BadInputRows()), RowName());

// Without -f the command will not write over a file that is there, not even a device.
TEST(CliFullDevice, IsRefusedWithoutForce) {
    TempDir dir;
    const std::vector<BadInputRow> rows = BadInputRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const BadInputRow& candidate) {
        return candidate.name == "WavOnAFullDevice";
    });
    ASSERT_NE(row, rows.end());
    BadInput input;
    ASSERT_TRUE(LayOut(*row, dir.Path(), input));

    const CliRun run = RunCli(dir.Path(), {"-o", "/dev/full", input.mp3Path});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "velorin-convert: " + input.mp3Path +
                           ": /dev/full already exists (use -f to overwrite)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FindDiskViolation(*row, input), "");
}

} // namespace
