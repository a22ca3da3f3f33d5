/*
 * Checks which jobs PlanJobs refuses, row by row. Each row lays out files and links in a fresh
 * directory, passes absolute inputs and output choices with force on, and expects one job per
 * input whose refusal is empty or holds the phrase of the expected kind. The rows cover outputs
 * that are their own input, another input, a link to an input, and an earlier job's output, also
 * reached through another spelling, one output directory or another extension.
 */
#include "cli/ConversionPlan.h"

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

// Which refusal a job gets; each is told by a phrase of its message.
enum class Refused { No, OwnInput, OtherInput, EarlierOutput };

// A fragment of the refusal message; No has none, as its check is for an empty refusal.
const char* Phrase(Refused refused) {
    switch (refused) {
    case Refused::OwnInput:
        return "is this input itself";
    case Refused::OtherInput:
        return "is the input ";
    case Refused::EarlierOutput:
        return "is also the output of ";
    case Refused::No:
        break;
    }
    return "";
}

struct PlanCase {
    const char* name;
    // Each is written with the bytes 1, 2, 3.
    std::vector<std::string> files; // made before planning, relative to a fresh directory
    // The target is taken as given, so a relative one such as a.mp3 resolves inside the directory.
    std::vector<std::pair<std::string, std::string>> symlinks; // link, target
    std::vector<std::string> inputs;
    std::string outputFile;
    std::string outputDir;
    // In input order. In OutputIsALaterInput, a.mp3's output a.wav is the second input, so the
    // first job is refused as OtherInput, and a.wav, whose output would be itself, as OwnInput.
    std::vector<Refused> expected; // one per input
};

std::vector<PlanCase> PlanCases() {
    using enum Refused;
    // In DifferentExtensionsCollide, a.mp3, a.mp2 and a.mpga all lead to a.wav, so the first runs
    // and the other two are refused as EarlierOutput; in DirectoryMergesEqualBaseNames, out/keep
    // is only there to make the folder out.
    return {
        {"DistinctOutputsAllRun", {"a.mp3", "b.mp3"}, {}, {"a.mp3", "b.mp3"}, "", "", {No, No}},
        {"MissingInputsStillRun", {}, {}, {"a.mp3", "b.mp3"}, "", "", {No, No}},
        {"WavInputWouldBeItsOwnOutput", {"song.wav"}, {}, {"song.wav"}, "", "", {OwnInput}},
        {"OutputFileNamesTheInput", {"a.mp3"}, {}, {"a.mp3"}, "a.mp3", "", {OwnInput}},
        {"OutputIsALaterInput",
         {"a.mp3", "a.wav"},
         {},
         {"a.mp3", "a.wav"},
         "",
         "",
         {OtherInput, OwnInput}},
        {"OutputIsAnEarlierInput",
         {"a.wav", "a.mp3"},
         {},
         {"a.wav", "a.mp3"},
         "",
         "",
         {OwnInput, OtherInput}},
        {"OutputReachesAnInputThroughALink",
         {"a.mp3"},
         {{"alias.wav", "a.mp3"}},
         {"a.mp3"},
         "alias.wav",
         "",
         {OwnInput}},
        {"SameInputTwice", {"a.mp3"}, {}, {"a.mp3", "a.mp3"}, "", "", {No, EarlierOutput}},
        {"SameNewOutputSpelledTwoWays",
         {"a.mp3"},
         {},
         {"a.mp3", "./a.mp3"},
         "",
         "",
         {No, EarlierOutput}},
        {"DirectoryMergesEqualBaseNames",
         {"x/a.mp3", "y/a.mp3", "out/keep"},
         {},
         {"x/a.mp3", "y/a.mp3"},
         "",
         "out",
         {No, EarlierOutput}},
        {"DifferentExtensionsCollide",
         {"a.mp3", "a.mp2", "a.mpga"},
         {},
         {"a.mp3", "a.mp2", "a.mpga"},
         "",
         "",
         {No, EarlierOutput, EarlierOutput}},
    };
}

class ConversionPlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(ConversionPlanTest, RefusesOutputsThatWouldHitAnInputOrEachOther) {
    const PlanCase& c = GetParam();
    TempDir dir;
    for (const std::string& file : c.files) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(file)).parent_path());
        ASSERT_TRUE(WriteFileBytes(dir.File(file), Bytes{1, 2, 3}));
    }
    for (const auto& [link, target] : c.symlinks)
        ASSERT_EQ(symlink(target.c_str(), dir.File(link).c_str()), 0);
    // Absolute paths keep the plan independent of the working directory.
    Options options;
    for (const std::string& input : c.inputs)
        options.inputs.push_back(dir.File(input));
    options.outputFile = c.outputFile.empty() ? "" : dir.File(c.outputFile);
    options.outputDir = c.outputDir.empty() ? "" : dir.File(c.outputDir);
    // With force on, a refusal can only come from the collisions the rows check, not from an
    // output that already exists.
    options.force = true;

    const std::vector<Job> jobs = PlanJobs(options);

    // Asserted first so that indexing expected and inputs by job stays in range.
    ASSERT_EQ(jobs.size(), c.expected.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(c.inputs[i]);
        // No expects an empty refusal; any other kind expects its phrase somewhere in the message.
        if (c.expected[i] == Refused::No)
            EXPECT_EQ(jobs[i].refusal, "");
        else
            EXPECT_NE(jobs[i].refusal.find(Phrase(c.expected[i])), std::string::npos)
                << jobs[i].refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ConversionPlanTest, testing::ValuesIn(PlanCases()), RowName());

} // namespace
