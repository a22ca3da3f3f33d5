// A velorin-convert installed without its worker still converts every file, in one piece, and
// says once why it does not decode in parts; -q keeps that to itself.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct MissingWorkerCase {
    std::string name;
    std::vector<std::string> options;
    int warnings = 0; // lines that say the files were decoded in one piece, and why
};

class MissingWorkerTest : public CliFixture,
                          public testing::WithParamInterface<MissingWorkerCase> {};

int Count(const std::string& text, const std::string& line) {
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

TEST_P(MissingWorkerTest, ConvertsInOnePieceAndSaysSoOnce) {
    // Two minutes make two parts of the minute a part is worth by default.
    MakeMp3("a.mp3", {.channels = 1, .bitrateKbps = 32, .seconds = 130.0});
    std::filesystem::copy_file(Path("a.mp3"), Path("b.mp3"));
    MakeDir("alone");
    std::filesystem::copy_file(VELORIN_CONVERT_PATH, Path("alone/velorin-convert"));
    std::filesystem::permissions(Path("alone/velorin-convert"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);

    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"--split", "2", "a.mp3", "b.mp3"});
    const CliRun run =
        RunCli(Path(""), args, StderrTo::Pipe, Path("alone/velorin-convert").c_str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.err, "WARNING: decoded in one piece: velorin-decode-part is missing "
                             "beside the program\n"),
              GetParam().warnings)
        << run.err;
    EXPECT_EQ(Read("a.wav"), EngineWav("a.mp3"));
    EXPECT_EQ(Read("b.wav"), EngineWav("b.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Runs, MissingWorkerTest,
                         testing::Values(MissingWorkerCase{"Told", {}, 1},
                                         MissingWorkerCase{"Quiet", {"-q"}, 0}),
                         RowName());

} // namespace
