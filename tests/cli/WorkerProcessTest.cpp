// The processes -j starts: under a limit on a user's processes the files wait for room rather
// than fail, and say the system's reason when there is none; and killed, the command takes its
// workers with it.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/cli/InstalledCopy.h"
#include "tests/support/RowName.h"
#include "tests/support/RunAsNobody.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInputs = 5;

struct ProcessLimitCase {
    std::string name;
    // A user no other process runs as, rows running at once included, so that its process count
    // is the row's alone.
    uid_t user;
    rlim_t processes; // the user's limit: the test's child and the command count among them
    int exitCode;
    std::string eachFileSays; // on standard error, once per file
};

class ProcessLimitTest : public CliFixture, public testing::WithParamInterface<ProcessLimitCase> {
protected:
    TempDir m_programDir;
};

TEST_P(ProcessLimitTest, FilesWaitForRoomOrSayWhy) {
    const ProcessLimitCase& row = GetParam();
    std::vector<std::string> args{"-j", "8"};
    for (int i = 0; i < kInputs; ++i) {
        const std::string name = "in" + std::to_string(i) + ".mp3";
        MakeMp3(name, MonoHalfSecond());
        args.push_back(name);
    }
    ASSERT_EQ(chown(Path("").c_str(), row.user, row.user), 0);
    ASSERT_EQ(chmod(Path("").c_str(), 0755), 0);
    // The build folder may lie where the user can't pass, so it runs its own copy.
    const std::string program = InstallCopyOfTheCommand(m_programDir.Path());
    ASSERT_FALSE(program.empty());

    std::vector<std::string> fields;
    const NobodyRun ran = RunAsUser(
        row.user,
        [&] {
            // LeakSanitizer's check at exit starts a thread, which counts against the limit.
            const char* asan = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS",
                   (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
            const rlimit limit{row.processes, row.processes};
            if (setrlimit(RLIMIT_NPROC, &limit) != 0)
                return std::vector<std::string>{"setrlimit", std::strerror(errno)};
            const CliRun run = RunCli(Path(""), args, StderrTo::Pipe, program.c_str());
            return std::vector<std::string>{std::to_string(run.exitCode), run.err};
        },
        fields);
    if (ran == NobodyRun::CannotDrop)
        GTEST_SKIP() << "this process can't change its user";
    ASSERT_EQ(ran, NobodyRun::Ran);
    ASSERT_EQ(fields.size(), 2u);
    ASSERT_NE(fields[0], "setrlimit") << fields[1];

    EXPECT_EQ(std::stoi(fields[0]), row.exitCode) << fields[1];
    for (int i = 0; i < kInputs; ++i) {
        const std::string name = "in" + std::to_string(i);
        if (row.exitCode == 0) {
            EXPECT_EQ(Read(name + ".wav"), EngineWav(name + ".mp3")) << fields[1];
        } else {
            EXPECT_NE(fields[1].find("velorin-convert: " + name + ".mp3: " + row.eachFileSays),
                      std::string::npos)
                << fields[1];
            EXPECT_FALSE(Exists(name + ".wav"));
        }
    }
}

// Room for two workers beside the test's child and the command; room for none.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProcessLimitTest,
    testing::Values(ProcessLimitCase{"RoomForTwo", 61733, 4, 0, ""},
                    ProcessLimitCase{"RoomForNone", 61734, 2, 1,
                                     "can't start a process: Resource temporarily unavailable"}),
    RowName());

class KilledCommandTest : public CliFixture {};

// Workers hold the inputs' pipes open; once they have gone, writing to a pipe fails.
bool ReadersGone(const std::vector<int>& feeds) {
    for (int tries = 0; tries < 1000; ++tries) {
        bool gone = true;
        for (const int feed : feeds) {
            const unsigned char byte = 0;
            gone = gone && write(feed, &byte, 1) < 0 && errno == EPIPE;
        }
        if (gone)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(KilledCommandTest, TakesItsWorkersAndTheirFilesWithIt) {
    const Bytes mp3 = EncodeMp3({.seconds = 4.0});
    const Bytes half(mp3.begin(), mp3.begin() + static_cast<long>(mp3.size() / 2));
    MakeDir("out");
    std::vector<std::string> args{"-j", "2", "-d", "out"};
    for (const char* fifo : {"in0", "in1"}) {
        ASSERT_EQ(mkfifo(Path(fifo).c_str(), 0600), 0);
        args.emplace_back(fifo);
    }
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const Spawned run(Path(""), args, null, null, Path("err"));
    ASSERT_TRUE(run.Started());
    std::vector<int> feeds;
    for (const char* fifo : {"in0", "in1"}) {
        feeds.push_back(open(Path(fifo).c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_GE(feeds.back(), 0);
        ASSERT_TRUE(WriteAll(feeds.back(), half));
    }
    ASSERT_TRUE(WaitForHiddenFiles(Path("out"), 2));

    run.Signal(SIGKILL);
    run.Wait();
    close(null);

    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_TRUE(ReadersGone(feeds));
    std::signal(SIGPIPE, previous);
    for (const int feed : feeds)
        close(feed);
    // A worker removes its hidden file before it ends.
    EXPECT_TRUE(fs::is_empty(Path("out")));
}

} // namespace
