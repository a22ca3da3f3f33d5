// Which existing files the built command may write over.

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/RowName.h"

namespace {

// Bytes of an output that a run without -f must leave untouched.
constexpr char kKeep[] = "an older file that must survive";

// Each test runs once per job count; the parameter is the text passed to -j.
class OverwriteTest : public CliFixture, public testing::WithParamInterface<const char*> {
protected:
    std::vector<std::string> Args(std::vector<std::string> rest) const {
        // Puts -j first, so each test's own arguments follow it unchanged.
        rest.insert(rest.begin(), {"-j", GetParam()});
        return rest;
    }
};

// Without -f, a.wav is refused but b.mp3 still converts, so the run exits 1 and stderr must hold
// the refusal before the result line in both rows.
TEST_P(OverwriteTest, AnExistingOutputIsKeptAndTheOthersConverted) {
    MakeMp3("a.mp3");
    MakeMp3("b.mp3", MonoHalfSecond());
    MakeFile("a.wav", kKeep);

    const CliRun run = Run(Args({"a.mp3", "b.mp3"}));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "velorin-convert: a.mp3: a.wav already exists (use -f to overwrite)\n"
                       "converted b.mp3 -> b.wav\n");
    // sizeof counts the terminating NUL, so one is taken off to compare against the text alone.
    EXPECT_EQ(Read("a.wav"), Bytes(kKeep, kKeep + sizeof kKeep - 1));
    EXPECT_EQ(Read("b.wav"), EngineWav("b.mp3"));
    EXPECT_EQ(run.out, "");
}

TEST_P(OverwriteTest, ADanglingLinkCountsAsExisting) {
    MakeMp3("a.mp3");
    // A link to a target that does not exist; the check at the end shows the command neither
    // followed it nor created the target.
    ASSERT_EQ(symlink("missing-target.wav", Path("a.wav").c_str()), 0);

    const CliRun run = Run(Args({"a.mp3"}));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("a.wav already exists"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists("missing-target.wav"));
}

TEST_P(OverwriteTest, ForceOverwrites) {
    MakeMp3("a.mp3");
    MakeFile("a.wav", kKeep);
    MakeMp3("b.mp3", MonoHalfSecond());
    MakeFile("b.wav", kKeep);

    // The second pass finds the WAVs the first pass wrote, so each spelling must overwrite
    // existing output on its own.
    for (const char* force : {"-f", "--force"}) {
        const CliRun run = Run(Args({force, "a.mp3", "b.mp3"}));
        EXPECT_EQ(run.exitCode, 0) << force << run.err;
        EXPECT_EQ(Read("a.wav"), EngineWav("a.mp3"));
        EXPECT_EQ(Read("b.wav"), EngineWav("b.mp3"));
    }
}

// Rows: one file at a time in this process, and in child processes.
INSTANTIATE_TEST_SUITE_P(Jobs, OverwriteTest, testing::Values("1", "2"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             // Rows are named j1 and j2.
                             return std::string("j") + row.param;
                         });

// One way an output would land on an input or on another output; the named inputs must be refused
// even with -f.
struct InputGuardCase {
    const char* name;
    std::vector<std::string> mp3s; // made beforehand; each is an input that must stay intact
    std::vector<std::string> args; // -f comes first on its own
    // Inputs that must get an error line and no result line.
    std::vector<std::string> refusedInputs;
    std::vector<std::string> converted; // outputs that must hold a WAV afterwards
};

// In OutputIsAnotherInput, a.mp3 would write a.wav, which is itself an input, and a.wav would
// write itself, so both are refused while b.mp3 becomes b.wav; in SameInputTwice, ./a.mp3 is
// refused because a.mp3 already yields a.wav.
std::vector<InputGuardCase> InputGuardCases() {
    return {
        {"WavInputWouldBeItsOwnOutput", {"song.wav"}, {"song.wav"}, {"song.wav"}, {}},
        {"OutputFileIsTheInput", {"a.mp3"}, {"-o", "a.mp3", "a.mp3"}, {"a.mp3"}, {}},
        {"OutputIsAnotherInput",
         {"a.mp3", "a.wav", "b.mp3"},
         {"a.mp3", "a.wav", "b.mp3"},
         {"a.mp3", "a.wav"},
         {"b.wav"}},
        {"OutputsCollideInADirectory",
         {"x/a.mp3", "y/a.mp3"},
         {"-d", "out", "x/a.mp3", "y/a.mp3"},
         {"y/a.mp3"},
         {"out/a.wav"}},
        {"SameInputTwice", {"a.mp3"}, {"a.mp3", "./a.mp3"}, {"./a.mp3"}, {"a.wav"}},
    };
}

class InputGuardTest : public CliFixture, public testing::WithParamInterface<InputGuardCase> {};

TEST_P(InputGuardTest, NeverWritesOverAnInputEvenWithForce) {
    const InputGuardCase& c = GetParam();
    // Made for every row, though only OutputsCollideInADirectory names it, through -d.
    MakeDir("out");
    std::vector<Bytes> originals;
    for (const std::string& mp3 : c.mp3s) {
        MakeMp3(mp3);
        // Inputs are read once, so the run under the second job count must also leave them as they
        // started.
        originals.push_back(Read(mp3));
    }
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        std::vector<std::string> args = c.args;
        // -f leads, so every refusal checked here holds despite force.
        args.insert(args.begin(), {"-f", "-j", jobs});

        const CliRun run = Run(args);

        EXPECT_EQ(run.exitCode, 1);
        for (std::size_t i = 0; i < c.mp3s.size(); ++i)
            EXPECT_EQ(Read(c.mp3s[i]), originals[i]) << c.mp3s[i];
        for (const std::string& input : c.refusedInputs) {
            EXPECT_NE(run.err.find("velorin-convert: " + input + ": the output "),
                      std::string::npos)
                << run.err;
            // The trailing space makes the match end at the whole input name.
            EXPECT_EQ(run.err.find("converted " + input + " "), std::string::npos) << run.err;
        }
        // More than 44 bytes, the size of a canonical WAV header, means audio followed the header.
        for (const std::string& output : c.converted)
            EXPECT_GT(Read(output).size(), 44u) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, InputGuardTest, testing::ValuesIn(InputGuardCases()), RowName());

} // namespace
