// A program without handlers of its own (the desktop program) that ends on a signal removes the
// hidden file its conversion was writing, and still ends as the signal says: by the signal, with
// its core dump for a fault. A signal it was started ignoring stays ignored.

#include "converter/PendingOutput.h"

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using velorin_test::PrintTo;

struct SignalCase {
    std::string name;
    int signal;
    bool ignoredAtStart = false; // as nohup starts a program with SIGHUP
};

class PendingOutputSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(PendingOutputSignalTest, RemovesTheHiddenFileAndEndsAsTheSignalSays) {
    const SignalCase& row = GetParam();
    TempDir dir;
    const char name[] = ".out.wav.velorin-ABCDEF";
    const std::string hidden = dir.File(name);
    ASSERT_TRUE(WriteFileBytes(hidden, Bytes{1, 2, 3}));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No core file from the fault rows.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        std::signal(row.signal, row.ignoredAtStart ? SIG_IGN : SIG_DFL);
        SetPendingOutput(open(dir.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), name);
        RemovePendingOutputOnSignals();
        raise(row.signal);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (row.ignoredAtStart) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(FileExists(hidden));
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), row.signal);
        EXPECT_FALSE(FileExists(hidden));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, PendingOutputSignalTest,
    testing::Values(SignalCase{"Terminate", SIGTERM}, SignalCase{"Interrupt", SIGINT},
                    SignalCase{"HangUp", SIGHUP}, SignalCase{"BrokenPipe", SIGPIPE},
                    SignalCase{"User1", SIGUSR1}, SignalCase{"RealTime", SIGRTMIN},
                    SignalCase{"Abort", SIGABRT}, SignalCase{"Segmentation", SIGSEGV},
                    SignalCase{"HangUpUnderNohup", SIGHUP, true}),
    RowName());

} // namespace
