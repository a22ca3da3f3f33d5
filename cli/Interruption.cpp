#include "cli/Interruption.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/OutputClaim.h"
#include "converter/PendingOutput.h"

namespace {

// Exit statuses from 128 up say which signal ended the program, as a shell reports it.
constexpr int kSignalExitBase = 128;
constexpr int kMaxWorkers = 1024;

// Written by the program and read by a handler that may run between any two of its steps: each
// record's flag is set only once the record is whole. A signal is held off while a record
// changes (BlockedEndingSignals), so a handler never sees half of one.
struct ClaimRecord {
    char path[PATH_MAX];
    dev_t device;
    ino_t inode;
    volatile std::sig_atomic_t set;
};
ClaimRecord g_claim;

pid_t g_workers[kMaxWorkers];
volatile std::sig_atomic_t g_workerCount = 0;
pid_t g_mainProcess = 0;

// Only what is async-signal-safe: kill, waitpid, lstat, unlink, _exit.
void CleanUp(int signal) {
    if (getpid() == g_mainProcess) {
        for (int i = 0; i < g_workerCount; ++i)
            kill(g_workers[i], signal);
        for (int i = 0; i < g_workerCount; ++i) {
            while (waitpid(g_workers[i], nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    RemovePendingOutput();
    struct stat info {};
    if (g_claim.set != 0 && lstat(g_claim.path, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_dev == g_claim.device && info.st_ino == g_claim.inode)
        unlink(g_claim.path);
}

void OnEndingSignal(int signal) {
    CleanUp(signal);
    _exit(kSignalExitBase + signal);
}

// The handler is reset to the default action as it runs: raised again, the signal ends the
// program with its core dump.
void OnFault(int signal) {
    CleanUp(signal);
    raise(signal);
}

} // namespace

void InstallInterruptionHandlers() {
    g_mainProcess = getpid();
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    // One ending signal at a time: a second one waits until the first has ended the program.
    ForEachEndingSignal([&](int signal) { sigaddset(&action.sa_mask, signal); });
    ForEachEndingSignal([&](int signal) { HandleIfDefault(signal, action); });
    action.sa_handler = OnFault;
    action.sa_flags = SA_RESETHAND;
    for (const int signal : kFaultSignals)
        HandleIfDefault(signal, action);
    // A write past the file size limit fails with its reason, and the conversion with it.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    HandleIfDefault(SIGXFSZ, ignore);
}

void WatchClaimedOutput(const OutputClaim* claim) {
    const BlockedEndingSignals blocked;
    g_claim.set = 0;
    if (claim == nullptr || !claim->Created() || claim->Path().size() >= sizeof g_claim.path)
        return;
    std::memcpy(g_claim.path, claim->Path().c_str(), claim->Path().size() + 1);
    g_claim.device = claim->Device();
    g_claim.inode = claim->Inode();
    g_claim.set = 1;
}

void WatchWorker(pid_t pid) {
    const BlockedEndingSignals blocked;
    if (g_workerCount < kMaxWorkers) {
        g_workers[g_workerCount] = pid;
        g_workerCount = g_workerCount + 1;
    }
}

void ForgetWorker(pid_t pid) {
    const BlockedEndingSignals blocked;
    for (int i = 0; i < g_workerCount; ++i) {
        if (g_workers[i] == pid) {
            g_workers[i] = g_workers[g_workerCount - 1];
            g_workerCount = g_workerCount - 1;
            return;
        }
    }
}
