// The processes -j starts: under a limit on a user's processes the files wait for room rather
// than fail, and say the system's reason when there is none; and killed, the command takes its
// workers with it, however it was started.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/cli/InstalledCopy.h"
#include "tests/support/RowName.h"
#include "tests/support/RunAsNobody.h"

namespace {

namespace fs = std::filesystem;
using velorin_test::PrintTo;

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

// How the command is started: its workers must end with it all the same, and answer the signals
// sent from outside as the command was started to.
struct KilledCase {
    std::string name;
    SignalsAtStart signals;
};

std::vector<int> RealTimeSignals() {
    std::vector<int> signals;
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

std::vector<KilledCase> KilledCases() {
    std::vector<int> endingSignals{SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGUSR2};
    const std::vector<int> realTime = RealTimeSignals();
    endingSignals.insert(endingSignals.end(), realTime.begin(), realTime.end());
    return {
        {"FromAShell", {}},
        {"IgnoringHangUpAndTerminate", {.ignored = {SIGHUP, SIGTERM}, .blocked = {}}},
        {"BlockingTerminate", {.ignored = {}, .blocked = {SIGTERM}}},
        {"IgnoringEveryEndingSignal", {.ignored = endingSignals, .blocked = {}}},
        {"BlockingEveryEndingSignal", {.ignored = {}, .blocked = endingSignals}},
    };
}

class KilledCommandTest : public CliFixture, public testing::WithParamInterface<KilledCase> {};

bool Contains(const std::vector<int>& signals, int signal) {
    return std::find(signals.begin(), signals.end(), signal) != signals.end();
}

// Whether the process ignores signal, as /proc says: its SigIgn line is a mask in hexadecimal,
// bit n - 1 for signal n.
bool Ignores(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigIgn:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    }
    ADD_FAILURE() << "no SigIgn line for " << pid;
    return false;
}

// Waits up to 30 s for the process behind pidfd to end: the descriptor becomes readable then.
bool Ends(int pidfd) {
    pollfd ended{pidfd, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&ended, 1, 30'000)) < 0 && errno == EINTR) {
    }
    return ready == 1;
}

TEST_P(KilledCommandTest, TakesItsWorkersAndTheirFilesWithIt) {
    const SignalsAtStart& signals = GetParam().signals;
    const Bytes mp3 = EncodeMp3({.seconds = 4.0});
    const Bytes half(mp3.begin(), mp3.begin() + static_cast<long>(mp3.size() / 2));
    MakeDir("out");
    std::vector<std::string> args{"-j", "2", "-d", "out"};
    for (const char* fifo : {"in0", "in1"}) {
        ASSERT_EQ(mkfifo(Path(fifo).c_str(), 0600), 0);
        args.emplace_back(fifo);
    }
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const Spawned run(Path(""), args, null, null, Path("err"), signals);
    close(null);
    ASSERT_TRUE(run.Started());
    // Half of each input: the workers wait for the rest, their WAVs unfinished, until the test
    // closes the pipes.
    std::vector<int> feeds;
    for (const char* fifo : {"in0", "in1"}) {
        feeds.push_back(open(Path(fifo).c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_GE(feeds.back(), 0);
        ASSERT_TRUE(WriteAll(feeds.back(), half));
    }
    ASSERT_TRUE(WaitForHiddenFiles(Path("out"), 2));
    std::vector<int> workers;
    for (const pid_t worker : ChildrenOf(run.Pid())) {
        workers.push_back(static_cast<int>(syscall(SYS_pidfd_open, worker, 0)));
        ASSERT_GE(workers.back(), 0) << std::strerror(errno);
        for (const int signal : {SIGHUP, SIGTERM})
            EXPECT_EQ(Ignores(worker, signal), Contains(signals.ignored, signal)) << signal;
    }
    ASSERT_EQ(workers.size(), 2u);

    run.Signal(SIGKILL);
    run.Wait();

    for (const int worker : workers) {
        EXPECT_TRUE(Ends(worker)) << "a worker outlived the command";
        // Given the rest of its input, one left running would finish its WAV: it is stopped here
        // rather than left to the machine.
        syscall(SYS_pidfd_send_signal, worker, SIGKILL, nullptr, 0);
    }
    for (const int feed : feeds)
        close(feed);
    for (const int worker : workers) {
        Ends(worker);
        close(worker);
    }
    // A worker removes its hidden file before it ends, and never finished its WAV.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(Path("out")))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(StartedAs, KilledCommandTest, testing::ValuesIn(KilledCases()), RowName());

} // namespace
