#include "cli/Interruption.h"

#include <cerrno>
#include <csignal>
#include <vector>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "converter/PendingOutput.h"

namespace {

// Exit statuses from 128 up say which signal ended the program, as a shell reports it.
constexpr int kSignalExitBase = 128;

// Written by the program and read by a handler that may run between any two of its steps: a
// signal is held off while the list changes (BlockedEndingSignals), so a handler never sees half
// of a change. Its room is made before the first worker starts, for as many as may run at once.
pid_t* g_workers = nullptr;
volatile std::sig_atomic_t g_workerCount = 0;
pid_t g_mainProcess = 0;

// Only what is async-signal-safe: kill, waitpid, unlink, _exit.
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
}

void OnEndingSignal(int signal) {
    CleanUp(signal);
    _exit(kSignalExitBase + signal);
}

// One ending signal at a time: a second one waits until the first has ended the program.
struct sigaction EndingAction() {
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    ForEachEndingSignal([&](int signal) { sigaddset(&action.sa_mask, signal); });
    return action;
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
    struct sigaction action = EndingAction();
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

bool EndOnSignal(int signal) {
    const struct sigaction action = EndingAction();
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    return sigaction(signal, &action, nullptr) == 0 &&
           pthread_sigmask(SIG_UNBLOCK, &only, nullptr) == 0;
}

void WatchWorkersUpTo(int count) {
    const BlockedEndingSignals blocked;
    // The list lives as long as the program: a handler may read it until the very end.
    static std::vector<pid_t> room;
    if (room.size() < static_cast<std::size_t>(count)) {
        room.resize(static_cast<std::size_t>(count));
        g_workers = room.data();
    }
}

void WatchWorker(pid_t pid) {
    const BlockedEndingSignals blocked;
    g_workers[g_workerCount] = pid;
    g_workerCount = g_workerCount + 1;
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
