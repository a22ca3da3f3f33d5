#include "cli/ProcessPool.h"

#include <cassert>
#include <cerrno>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

#include "cli/Interruption.h"
#include "converter/PendingOutput.h"

namespace {

// What a child reports when its task throws: any code outside the task's own.
constexpr int kTaskFailed = 70;

} // namespace

bool ProcessPool::Start(std::size_t tag, const std::function<int()>& task) {
    // Whatever sits in the buffers now would be written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = -1;
    {
        // A signal that ends the program between the fork and the child's record would stop
        // every worker but this one: it waits until the child is on the list.
        const BlockedEndingSignals blocked;
        pid = fork();
        if (pid > 0)
            WatchWorker(pid);
    }
    if (pid < 0)
        return false;
    if (pid == 0) {
        int code = kTaskFailed;
        try {
            code = task();
        } catch (...) {
        }
        // _exit skips the flush at exit, and the parent's atexit work is not the child's.
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    m_running.emplace(pid, tag);
    return true;
}

ProcessPool::Finished ProcessPool::WaitAny() {
    assert(!Idle());
    for (;;) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0 && errno == EINTR)
            continue;
        auto running = m_running.find(pid);
        // Children that can't be waited for can't report either: count one as failed, so the
        // loop that drains the pool still ends.
        if (pid < 0) {
            running = m_running.begin();
            status = W_EXITCODE(kTaskFailed, 0);
        }
        if (running == m_running.end())
            continue;
        const Finished finished{running->second, status};
        ForgetWorker(running->first);
        m_running.erase(running);
        return finished;
    }
}
