#include "converter/PendingOutput.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include <pthread.h>
#include <unistd.h>

namespace {

// A handler reads the path while the program may be writing it: the flag says whether it is
// whole, and is set only after the path is.
char g_path[PATH_MAX];
volatile std::sig_atomic_t g_set = 0;

// The handler is reset to the default action as it runs: raising the signal again ends the
// program as the signal would have, with a core dump where it makes one.
void RemoveAndEnd(int signal) {
    RemovePendingOutput();
    raise(signal);
}

} // namespace

void SetPendingOutput(const char* path) {
    g_set = 0;
    const std::size_t length = path == nullptr ? 0 : std::strlen(path);
    if (length == 0 || length >= sizeof g_path)
        return;
    std::memcpy(g_path, path, length + 1);
    g_set = 1;
}

void RemovePendingOutput() {
    if (g_set != 0)
        unlink(g_path);
    g_set = 0;
}

void RemovePendingOutputOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    // Once: a signal that comes back while its default action is in place ends the program.
    action.sa_flags = SA_RESETHAND;
    ForEachEndingSignal([&](int signal) { HandleIfDefault(signal, action); });
    for (const int signal : kFaultSignals)
        HandleIfDefault(signal, action);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    HandleIfDefault(SIGXFSZ, ignore);
}

void HandleIfDefault(int signal, const struct sigaction& action) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        (current.sa_flags & SA_SIGINFO) == 0)
        sigaction(signal, &action, nullptr);
}

BlockedEndingSignals::BlockedEndingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    ForEachEndingSignal([&](int signal) { sigaddset(&ending, signal); });
    pthread_sigmask(SIG_BLOCK, &ending, &m_previous);
}

BlockedEndingSignals::~BlockedEndingSignals() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
