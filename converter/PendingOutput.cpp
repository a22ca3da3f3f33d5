#include "converter/PendingOutput.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// A handler reads the name while the program may be writing it: the flag says whether it is
// whole, and is set only after the name is.
char g_name[NAME_MAX + 1];
int g_folder = -1;
volatile std::sig_atomic_t g_set = 0;

// Signals are held in the thread that holds them off; in a program with other threads the
// kernel may hand one to another thread, whose handler then leaves it to the holder.
std::atomic<int> g_holders{0};
std::atomic<int> g_deferred{0};

// The handler is reset to the default action as it runs: raising the signal again ends the
// program as the signal would have, with a core dump where it makes one.
void RemoveAndEnd(int signal) {
    RemovePendingOutput();
    raise(signal);
}

void RemoveAndEndUnlessHeld(int signal) {
    g_deferred = signal;
    if (g_holders > 0)
        return;
    RemoveAndEnd(signal);
}

} // namespace

void SetPendingOutput(int folder, const char* name) {
    g_set = 0;
    const std::size_t length = name == nullptr ? 0 : std::strlen(name);
    if (length == 0 || length >= sizeof g_name)
        return;
    std::memcpy(g_name, name, length + 1);
    g_folder = folder;
    g_set = 1;
}

void RemovePendingOutput() {
    if (g_set != 0)
        unlinkat(g_folder, g_name, 0);
    g_set = 0;
}

void RemovePendingOutputOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveAndEndUnlessHeld;
    sigemptyset(&action.sa_mask);
    // Once: a signal that comes back while its default action is in place ends the program.
    action.sa_flags = SA_RESETHAND;
    ForEachEndingSignal([&](int signal) { HandleIfDefault(signal, action); });
    action.sa_handler = RemoveAndEnd;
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
    ++g_holders;
}

BlockedEndingSignals::~BlockedEndingSignals() {
    // One held here comes as the mask is restored; one another thread took comes after.
    const bool last = --g_holders == 0;
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    const int deferred = last ? g_deferred.exchange(0) : 0;
    if (deferred != 0)
        RemoveAndEnd(deferred);
}
