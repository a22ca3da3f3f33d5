/*
 * Keeps one list, shared by the whole process, of every notification the hook receives, in the
 * order they arrive. Milestones and Progress split that same list by whether the code is
 * NOTIFY_PROGRESS, and Clear empties it for every reader at once.
 */
#include "tests/converter/NotifyLog.h"

namespace {

// A static local to this function, so the list is built on first use whatever order static objects
// start in.
std::vector<Notification>& Log() {
    static std::vector<Notification> entries;
    return entries;
}

} // namespace

int NotifyLog::Hook(HMODULE module, UINT code, INT value, INT) {
    Log().push_back({module, code, value});
    return 0;
}

void NotifyLog::Clear() {
    Log().clear();
}

const std::vector<Notification>& NotifyLog::Entries() {
    return Log();
}

std::vector<UINT> NotifyLog::Milestones() {
    std::vector<UINT> codes;
    for (const Notification& entry : Log()) {
        if (entry.code != NOTIFY_PROGRESS)
            codes.push_back(entry.code);
    }
    return codes;
}

std::vector<int> NotifyLog::Progress() {
    std::vector<int> values;
    for (const Notification& entry : Log()) {
        if (entry.code == NOTIFY_PROGRESS)
            values.push_back(entry.value);
    }
    return values;
}
