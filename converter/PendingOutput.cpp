#include "converter/PendingOutput.h"

#include <climits>
#include <csignal>
#include <cstring>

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
