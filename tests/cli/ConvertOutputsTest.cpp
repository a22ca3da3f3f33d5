// Where the built command puts each WAV, and that the WAV is the engine's own.

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/RowName.h"

namespace {

// One command-line input and the path its WAV is expected at, both relative to the test's folder,
// as they are passed to Run and read back through Read and Files.
struct Conversion {
    std::string input;
    std::string output;
};

// One row: the options given before the inputs, the inputs with the outputs they should produce,
// and the folders that must exist before the run.
struct PlacementCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<Conversion> conversions; // the inputs, in the order they are given
    std::vector<std::string> dirs;       // made beforehand
};

// In the rows, with no option the extension is replaced or, when there is none, ".wav" is
// appended. So "dir.v2/track" becomes "dir.v2/track.wav", not "dir.wav". With -d the input's
// folder is dropped: "music/a.mp3" becomes "out/a.wav".
std::vector<PlacementCase> PlacementCases() {
    return {
        {"NextToTheInput", {}, {{"a.mp3", "a.wav"}}, {}},
        {"NextToEachInput", {}, {{"music/a.mp3", "music/a.wav"}, {"b.mp3", "b.wav"}}, {}},
        {"AppendedWithoutExtension", {}, {{"dir.v2/track", "dir.v2/track.wav"}}, {}},
        {"OutputFile", {"-o", "elsewhere/x.data"}, {{"a.mp3", "elsewhere/x.data"}}, {"elsewhere"}},
        {"LongOutputFile", {"--output=x.wav"}, {{"a.mp3", "x.wav"}}, {}},
        {"Directory",
         {"-d", "out"},
         {{"music/a.mp3", "out/a.wav"}, {"b.mp3", "out/b.wav"}},
         {"out"}},
        {"LongDirectory", {"--directory", "out/"}, {{"dir.v2/track", "out/track.wav"}}, {"out"}},
        {"SeveralAtOnce",
         {"-j", "3"},
         {{"a.mp3", "a.wav"}, {"b.mp3", "b.wav"}, {"c.mp3", "c.wav"}},
         {}},
    };
}

class ConvertOutputsTest : public CliFixture, public testing::WithParamInterface<PlacementCase> {};

TEST_P(ConvertOutputsTest, WritesTheEnginesWavWhereAsked) {
    const PlacementCase& c = GetParam();
    // The recipes are cycled by the input's index (i % 3), so the inputs of one row differ and a
    // WAV written to the wrong name would not match.
    const Mp3Recipe recipes[] = {StereoSecond(), MonoHalfSecond(), LowRateSecond()};
    std::vector<std::string> args = c.options;
    std::set<std::string> expectedFiles;
    for (std::size_t i = 0; i < c.conversions.size(); ++i) {
        MakeMp3(c.conversions[i].input, recipes[i % std::size(recipes)]);
        args.push_back(c.conversions[i].input);
        // This inserts two names, the input and its output, so the set ends up listing every file
        // the folder should hold after the run.
        expectedFiles.insert({c.conversions[i].input, c.conversions[i].output});
    }
    // The folders are made before the run, because -d naming a missing folder fails the whole
    // command.
    for (const std::string& dir : c.dirs)
        MakeDir(dir);

    const CliRun run = Run(args);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    for (const Conversion& conversion : c.conversions) {
        SCOPED_TRACE(conversion.input);
        const Bytes wav = Read(conversion.output);
        // Each WAV must be longer than the 44-byte canonical header, so it holds some audio.
        EXPECT_GT(wav.size(), 44u);
        EXPECT_EQ(wav, EngineWav(conversion.input));
        const std::string line =
            "converted " + conversion.input + " -> " + conversion.output + "\n";
        // Only the presence of each progress line is checked, not where it falls, because with -j
        // the files may finish in any order.
        EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    }
    // An exact match also proves that no stray or partly written file is left beside the outputs.
    EXPECT_EQ(Files(), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Rows, ConvertOutputsTest, testing::ValuesIn(PlacementCases()), RowName());

class OutputDirectoryTest : public CliFixture {};

// A -d folder that does not exist is reported once, with the system's error text, and exit status
// 1. The check on the folder's contents proves no WAV was made.
TEST_F(OutputDirectoryTest, AMissingDirectoryIsNamedAndNothingIsConverted) {
    MakeMp3("a.mp3");
    const CliRun run = Run({"-d", "nowhere", "a.mp3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "velorin-convert: nowhere: No such file or directory\n");
    EXPECT_EQ(Files(), std::set<std::string>{"a.mp3"});
}

// A regular file given to -d is refused like a missing folder, but with the "Not a directory"
// text, and it is left as it was.
TEST_F(OutputDirectoryTest, AFileIsNoDirectory) {
    MakeMp3("a.mp3");
    MakeFile("plain", "x");
    const CliRun run = Run({"-d", "plain", "a.mp3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "velorin-convert: plain: Not a directory\n");
    EXPECT_EQ(Files(), (std::set<std::string>{"a.mp3", "plain"}));
}

} // namespace
