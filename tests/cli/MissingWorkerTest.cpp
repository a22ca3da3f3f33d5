// A velorin-convert installed without a worker it can run still converts every file, in one
// piece, and says once why it does not decode in parts, naming where it looked; -q keeps that to
// itself. Installed with its worker, it decodes in parts through that worker.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/cli/InstalledCopy.h"
#include "tests/support/RowName.h"

namespace {

namespace fs = std::filesystem;
using velorin_test::PrintTo;

constexpr char kWorker[] = "velorin-decode-part";

// What a run finds where the program looks for its worker, or beside the program itself.
enum class Layout { Nothing, WorkerBesideProgram, UnrunnableWorker };

struct MissingWorkerCase {
    std::string name;
    std::vector<std::string> options;
    Layout layout = Layout::Nothing;
    // The one warning after "decoded in one piece: ", "@" standing for the folder looked in;
    // empty when nothing may be said.
    std::string warning;
};

// The worker the build placed where the built velorin-convert looks for it.
fs::path BuiltWorker() {
    return fs::path(VELORIN_CONVERT_PATH).parent_path() / VELORIN_WORKER_FROM_PROGRAMS / kWorker;
}

int Count(const std::string& text, const std::string& line) {
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// A copy of velorin-convert installed in bin/ of the fixture's folder, as an install would put it.
class WorkerLookupTest : public CliFixture {
protected:
    void SetUp() override {
        // Two minutes make two parts of the minute a part is worth by default.
        MakeMp3("a.mp3", {.channels = 1, .bitrateKbps = 32, .seconds = 130.0});
        fs::copy_file(Path("a.mp3"), Path("b.mp3"));
        ASSERT_FALSE(InstallCopyOfTheCommand(Path("")).empty());
    }

    // Where that copy looks for its worker, as the kernel names the folders.
    fs::path WorkerFolder() const {
        return (fs::canonical(Path("bin")) / VELORIN_WORKER_FROM_PROGRAMS / kWorker)
            .lexically_normal()
            .parent_path();
    }

    CliRun Convert(std::vector<std::string> options) const {
        options.insert(options.end(), {"--split", "2", "a.mp3", "b.mp3"});
        return RunCli(Path(""), options, StderrTo::Pipe, Path("bin/velorin-convert").c_str());
    }
};

class MissingWorkerTest : public WorkerLookupTest,
                          public testing::WithParamInterface<MissingWorkerCase> {};

TEST_P(MissingWorkerTest, ConvertsInOnePieceAndSaysWhyOnce) {
    switch (GetParam().layout) {
    case Layout::Nothing:
        break;
    case Layout::WorkerBesideProgram:
        fs::copy_file(BuiltWorker(), Path(std::string("bin/") + kWorker));
        break;
    case Layout::UnrunnableWorker:
        fs::create_directories(WorkerFolder());
        fs::copy_file(BuiltWorker(), WorkerFolder() / kWorker);
        fs::permissions(WorkerFolder() / kWorker,
                        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::remove);
        break;
    }

    const CliRun run = Convert(GetParam().options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string warning = GetParam().warning;
    if (const std::size_t at = warning.find('@'); at != std::string::npos)
        warning.replace(at, 1, WorkerFolder().string());
    EXPECT_EQ(Count(run.err, "decoded in one piece"), warning.empty() ? 0 : 1) << run.err;
    if (!warning.empty()) {
        EXPECT_EQ(Count(run.err, "WARNING: decoded in one piece: " + warning + "\n"), 1) << run.err;
    }
    EXPECT_EQ(Read("a.wav"), EngineWav("a.mp3"));
    EXPECT_EQ(Read("b.wav"), EngineWav("b.mp3"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MissingWorkerTest,
    testing::Values(
        MissingWorkerCase{"Told", {}, Layout::Nothing, "velorin-decode-part is missing from @"},
        MissingWorkerCase{"Quiet", {"-q"}, Layout::Nothing, ""},
        // Beside the program is not where an install puts the worker, so it is not looked for
        // there.
        MissingWorkerCase{"OnlyBesideTheProgram",
                          {},
                          Layout::WorkerBesideProgram,
                          "velorin-decode-part is missing from @"},
        MissingWorkerCase{"NotExecutable",
                          {},
                          Layout::UnrunnableWorker,
                          "can't run @/velorin-decode-part: Permission denied"}),
    RowName());

TEST_F(WorkerLookupTest, SplitsThroughTheInstalledWorker) {
    // A stand-in that leaves a mark for each part, then runs the real worker in its place.
    fs::create_directories(WorkerFolder());
    const fs::path standIn = WorkerFolder() / kWorker;
    const std::string script =
        "#!/bin/sh\necho >>'" + Path("parts") + "'\nexec '" + BuiltWorker().string() + "' \"$@\"\n";
    MakeFile(fs::relative(standIn, Path("")).string(), script);
    fs::permissions(standIn, fs::perms::owner_exec, fs::perm_options::add);

    const CliRun run = Convert({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.err, "decoded in one piece"), 0) << run.err;
    // Two parts for each of the two files.
    EXPECT_EQ(Read("parts"), Bytes(4, '\n'));
    EXPECT_EQ(Read("a.wav"), EngineWav("a.mp3"));
    EXPECT_EQ(Read("b.wav"), EngineWav("b.mp3"));
}

} // namespace
