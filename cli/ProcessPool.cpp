#include "cli/ProcessPool.h"

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/Interruption.h"
#include "cli/Options.h"
#include "converter/PendingOutput.h"

namespace {

// What a child reports when its task throws: any code outside the task's own.
constexpr int kTaskFailed = 70;

} // namespace

ProcessPool::ProcessPool(int limit) : m_limit(static_cast<std::size_t>(limit)) {
    WatchWorkersUpTo(limit);
}

int ProcessPool::Start(std::size_t tag, const std::function<int()>& task) {
    // Whatever sits in the buffers now would be written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = getpid();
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
        return errno;
    if (pid == 0) {
        // Killed, the parent can pass nothing on: the kernel does, with a signal of the child's
        // own. Not SIGTERM, which a command started under nohup-like wrappers ignores and hands
        // on ignored; a real-time signal the program is otherwise never sent, set here to end the
        // child, removing what it wrote aside. What the child does on SIGTERM or SIGHUP from
        // outside stays what the command was started with.
        const int parentDied = SIGRTMAX;
        if (!EndOnSignal(parentDied) || prctl(PR_SET_PDEATHSIG, parentDied) != 0 ||
            getppid() != parent)
            _exit(kTaskFailed);
        int code = kTaskFailed;
        try {
            code = task();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());
        } catch (...) {
            std::fprintf(stderr, "%s: unexpected failure\n", kProgramName);
        }
        // _exit skips the flush at exit, and the parent's atexit work is not the child's.
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    m_running.emplace(pid, tag);
    return 0;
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
