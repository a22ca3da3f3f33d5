/*
 * Runs the part decoders as child processes and gathers their reports. Start spawns the program
 * with its job's arguments and places the input and the WAV at the worker's fixed descriptors. The
 * worker's standard output goes to a pipe whose read end the parent keeps. Follow polls the open
 * pipes, feeds their bytes to each worker's message reader and sums the reported progress. Once
 * all pipes have closed, it reaps the workers in start order. The first failure is recorded
 * through Failed, and the destructor kills and waits for every worker not yet reaped.
 */
#include "converter/SplitWorkers.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "converter/OwnedFd.h"
#include "converter/PendingOutput.h"

// The parent's environment, passed unchanged to each spawned worker.
extern char** environ;

namespace {

// Both the poll timeout and the longest gap between progress calls while the workers are quiet.
constexpr int kProgressIntervalMs = 100;

std::string SystemReason(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

// Used when a worker ended without a Done message or with a nonzero status; an exit of 0 with no
// result reads as status 0 and no result.
std::string EndReason(int status) {
    if (WIFSIGNALED(status))
        return std::string("it was ended by ") + strsignal(WTERMSIG(status));
    return "it ended with status " + std::to_string(WEXITSTATUS(status)) + " and no result";
}

} // namespace

SplitWorkers::~SplitWorkers() {
    for (Worker& worker : m_workers) {
        if (worker.pid > 0) {
            // SIGKILL can't be caught or ignored, so the wait that follows returns; it reaps the
            // process.
            kill(worker.pid, SIGKILL);
            while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (worker.fd >= 0)
            close(worker.fd);
    }
}

bool SplitWorkers::Start(const std::string& program, const PartJob& job, int inputFd,
                         int outputFd) {
    int channel[2];
    // O_CLOEXEC keeps this pipe out of workers started later, where an inherited write end would
    // stop it from ever reaching end of file.
    if (pipe2(channel, O_CLOEXEC) != 0) {
        m_why = SystemReason("can't make a pipe for a worker", errno);
        return false;
    }
    OwnedFd reading(channel[0]);
    OwnedFd writing(channel[1]);
    // Copies above the worker's own numbers first, so that placing one never overwrites the
    // other, whatever numbers the input and the WAV have here.
    OwnedFd input(fcntl(inputFd, F_DUPFD_CLOEXEC, 10));
    OwnedFd output(fcntl(outputFd, F_DUPFD_CLOEXEC, 10));
    if (input.Get() < 0 || output.Get() < 0) {
        m_why = SystemReason("can't pass the files to a worker", errno);
        return false;
    }
    // argv[0] is the program path, followed by the job's arguments; argv points into args, which
    // must outlive the spawn.
    std::vector<std::string> args = PartJobArguments(job);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writing.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, input.Get(), kPartInputFd);
    posix_spawn_file_actions_adddup2(&actions, output.Get(), kPartOutputFd);
    // The conversion's own handling of signals is not the worker's.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t ending;
    sigemptyset(&ending);
    ForEachEndingSignal([&](int signal) { sigaddset(&ending, signal); });
    posix_spawnattr_setsigdefault(&attributes, &ending);
    // Without these flags posix_spawn ignores the mask and the default set given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    Worker worker;
    const int spawned =
        posix_spawn(&worker.pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number rather than setting errno, so spawned is the reason
    // passed.
    if (spawned != 0) {
        m_why = SystemReason("can't start velorin-decode-part", spawned);
        return false;
    }
    worker.fd = reading.Release();
    m_workers.push_back(std::move(worker));
    return true;
}

bool SplitWorkers::Follow(const std::function<void(std::int64_t)>& progress) {
    using Clock = std::chrono::steady_clock;
    auto heard = Clock::now();
    std::vector<pollfd> polled;
    std::vector<Worker*> polledWorkers;
    for (;;) {
        // Rebuilt on each pass because Receive sets a worker's fd to -1 at end of file;
        // polledWorkers maps each pollfd back to its worker.
        polled.clear();
        polledWorkers.clear();
        for (Worker& worker : m_workers) {
            if (worker.fd >= 0) {
                polled.push_back({worker.fd, POLLIN, 0});
                polledWorkers.push_back(&worker);
            }
        }
        if (polled.empty())
            break;
        const int ready = poll(polled.data(), polled.size(), kProgressIntervalMs);
        // A signal during poll only leads to another pass; with ready negative, no pipe is read.
        if (ready < 0 && errno != EINTR) {
            m_why = SystemReason("can't wait for the workers", errno);
            return false;
        }
        for (std::size_t i = 0; ready > 0 && i < polled.size(); ++i) {
            // Any revents, POLLHUP included, leads to a read, which is how end of file is seen.
            if (polled[i].revents != 0 && !Receive(*polledWorkers[i]))
                return false;
        }
        // Progress goes out when the workers report it, and with the time in between, so that
        // a window that waits on it is served as it is during a decode in one piece.
        if (ready > 0 || Clock::now() - heard >= std::chrono::milliseconds(kProgressIntervalMs)) {
            heard = Clock::now();
            std::int64_t total = 0;
            for (const Worker& worker : m_workers)
                total += worker.bytesRead;
            progress(total);
        }
    }
    for (Worker& worker : m_workers) {
        // The first worker that ended badly or sent no result stops the loop, and the destructor
        // handles the rest.
        if (!Reap(worker))
            return false;
    }
    return true;
}

bool SplitWorkers::Receive(Worker& worker) {
    char buffer[16384];
    const ssize_t got = read(worker.fd, buffer, sizeof buffer);
    // Nothing to read yet, or interrupted: the pipe stays open and is polled again.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (got <= 0) {
        close(worker.fd);
        worker.fd = -1;
        // End of file or a read error closes this pipe; it fails the worker only when the reader
        // still holds part of a message.
        return !worker.reader.Pending() || Failed(worker, "its last message was cut short");
    }
    worker.reader.Feed(buffer, static_cast<std::size_t>(got));
    while (const std::optional<PartMessage> message = worker.reader.Next()) {
        switch (message->kind) {
        case PartMessage::Kind::Progress:
            worker.bytesRead = message->bytesRead;
            break;
        case PartMessage::Kind::Done:
            worker.result = *message;
            break;
        case PartMessage::Kind::Failed:
            // The others' work is lost anyway: they are stopped when the object goes.
            return Failed(worker, message->reason);
        }
    }
    // Unparseable bytes fail the worker even after a Done message.
    return !worker.reader.Broken() || Failed(worker, "it sent what is not a message");
}

bool SplitWorkers::Reap(Worker& worker) {
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0) {
        if (errno != EINTR) {
            m_why = SystemReason("can't wait for a worker", errno);
            return false;
        }
    }
    // Cleared so that the destructor doesn't signal or wait for a process already reaped.
    worker.pid = -1;
    // Success needs a normal exit with status 0 and a stored Done message.
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0 && worker.result) ||
           Failed(worker, EndReason(status));
}

bool SplitWorkers::Failed(const Worker& worker, const std::string& why) {
    // The index is the worker's place in m_workers, so worker must be one of its elements: the
    // second of three gives "part 2 of 3: …".
    const auto index = static_cast<std::size_t>(&worker - m_workers.data());
    m_why = "part " + std::to_string(index + 1) + " of " + std::to_string(m_workers.size()) + ": " +
            why;
    // Always false, so callers can write `return … || Failed(…)`.
    return false;
}
