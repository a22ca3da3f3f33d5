#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include <sys/types.h>

// Runs tasks in child processes, at most a given number at a time. A task's return value is
// its process's exit code.
class ProcessPool {
public:
    explicit ProcessPool(int limit);

    bool HasRoom() const { return m_running.size() < m_limit; }
    bool Idle() const { return m_running.empty(); }

    // Returns 0, or the system's error code when no process could be started. A child dies with
    // the program, however the program ends.
    int Start(std::size_t tag, const std::function<int()>& task);

    struct Finished {
        std::size_t tag;
        int waitStatus;
    };
    // Waits for any running task to end. Call only when the pool is not idle.
    Finished WaitAny();

private:
    std::size_t m_limit;
    std::map<pid_t, std::size_t> m_running;
};
