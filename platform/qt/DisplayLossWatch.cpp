#include "platform/qt/DisplayLossWatch.h"

#include <atomic>
#include <cassert>
#include <cstdlib>

#include "platform/afx/DisplayLoss.h"

namespace {

std::atomic<bool> g_watching{false};

void OnExit() {
    if (g_watching.exchange(false))
        AfxOnDisplayLost();
}

} // namespace

DisplayLossWatch::DisplayLossWatch() {
    assert(!g_watching);
    // An exit handler cannot be taken back: it is registered once and does nothing unwatched.
    static const bool registered = std::atexit(OnExit) == 0;
    g_watching = registered;
}

DisplayLossWatch::~DisplayLossWatch() {
    g_watching = false;
}
