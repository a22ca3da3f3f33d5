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

BlockedEndingSignals::BlockedEndingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &m_previous);
}

BlockedEndingSignals::~BlockedEndingSignals() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
