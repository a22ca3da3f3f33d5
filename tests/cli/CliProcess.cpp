/*
 * Starts velorin-convert as a child process in the ways the command-line tests need, and watches
 * it. RunCli spawns with posix_spawn and collects standard output and error through Drain until
 * both close, then reaps the child for its exit code. Spawned forks instead, so that it can reset
 * signal dispositions and the mask before the exec, and leaves waiting to the caller. ChildrenOf
 * reads /proc, WaitForHiddenFiles polls a folder for ".velorin-" names, and WriteAll feeds bytes
 * to a descriptor the test holds.
 */
#include "tests/cli/CliProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A descriptor to read and the string its bytes are appended to.
struct Stream {
    int fd;
    std::string* text;
};

// Reads both streams to their end. A pseudo-terminal's master reports EIO, not end of file, once
// the last holder of its other side has gone.
void Drain(Stream out, Stream err) {
    Stream streams[] = {out, err};
    pollfd fds[] = {{out.fd, POLLIN, 0}, {err.fd, POLLIN, 0}};
    // Counts the streams not yet closed; a closed one gets fd -1, which poll skips, so the loop
    // ends once both are closed.
    int open = 2;
    while (open > 0) {
        // Blocks with no timeout. Any poll error but an interruption ends the drain with what was
        // read so far.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // revents may hold only POLLHUP or POLLERR; the read then returns 0 or fails, and the
            // stream is closed below.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                streams[i].text->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

CliRun RunCli(const std::string& dir, const std::vector<std::string>& args, StderrTo stderrTo,
              const char* program) {
    CliRun run;
    int outPipe[2];
    int errEnds[2]; // read end, write end
    if (pipe2(outPipe, O_CLOEXEC) != 0)
        return run;
    // With a terminal, errEnds[0] is the master this side reads and errEnds[1] the slave the child
    // gets as standard error.
    const bool ready = stderrTo == StderrTo::Pipe
                           ? pipe2(errEnds, O_CLOEXEC) == 0
                           : openpty(&errEnds[0], &errEnds[1], nullptr, nullptr, nullptr) == 0;
    // Every descriptor of ours must close in the child, or the reads below never end.
    if (ready && stderrTo == StderrTo::Terminal) {
        // openpty takes no flags, so close-on-exec is set on both ends afterwards.
        fcntl(errEnds[0], F_SETFD, FD_CLOEXEC);
        fcntl(errEnds[1], F_SETFD, FD_CLOEXEC);
    }
    // On failure the output pipe is closed too, and the run keeps exitCode -1 with empty streams.
    if (!ready) {
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }

    // argv[0] is also the path posix_spawn runs, with no PATH search.
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The directory change happens in the child before the exec, so this process's working
    // directory stays as it was.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copies on 1 and 2 lose close-on-exec, while the original pipe ends still close at the
    // exec.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errEnds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The write ends must close here, or Drain would never see end of file; if the spawn failed,
    // Drain then ends at once.
    close(outPipe[1]);
    close(errEnds[1]);

    Drain({outPipe[0], &run.out}, {errEnds[0], &run.err});
    int status = 0;
    // exitCode stays -1 when the spawn or the wait failed, or the child was ended by a signal.
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

Spawned::Spawned(const std::string& dir, const std::vector<std::string>& args, int in, int out,
                 const std::string& errPath, const SignalsAtStart& signals) {
    // The argument pointers and the mask are made before the fork, so the child need not allocate.
    std::vector<std::string> argv{VELORIN_CONVERT_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : signals.blocked)
        sigaddset(&blocked, signal);

    // The parent gets the child's pid, or -1 when the fork failed, which Started reports.
    m_pid = fork();
    if (m_pid != 0)
        return;
    // Only what is async-signal-safe from here to the exec. The command starts as from a shell,
    // whatever this test process ignores (SIGPIPE), unless the row says otherwise.
    for (int signal = 1; signal < NSIG; ++signal)
        std::signal(signal, SIG_DFL);
    // Set after the defaults, so the row's ignored signals win over them.
    for (const int signal : signals.ignored)
        std::signal(signal, SIG_IGN);
    // Replaces the mask inherited from this process with exactly the row's blocked set.
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    // Exit status 127 marks any failure to set up the streams or the directory, and shows in
    // Wait's status.
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(err, STDERR_FILENO) < 0 || chdir(dir.c_str()) != 0)
        _exit(127);
    execve(VELORIN_CONVERT_PATH, pointers.data(), environ);
    _exit(127);
}

void Spawned::Signal(int signal) const {
    kill(m_pid, signal);
}

int Spawned::Wait() const {
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    // Each all-digit name under /proc is a process.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(entry.path() / "stat");
        std::string stat;
        if (!std::getline(file, stat))
            continue;
        // pid (name) state parent ...: the name may hold spaces and parentheses, but not the
        // fields after its last ')'.
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        // After the last ')' come the state and then the parent: "123 (a b) S 45 ..." gives state
        // 'S' and parent 45.
        std::istringstream fields(stat.substr(nameEnd + 1));
        char state = 0;
        pid_t parent = 0;
        if (fields >> state >> parent && parent == pid && state != 'Z')
            children.push_back(std::stoi(name));
    }
    return children;
}

bool WaitForHiddenFiles(const std::string& folder, std::size_t count) {
    // 3000 tries, 10 ms apart, make about 30 s plus the time spent listing; a name counts if it
    // holds ".velorin-" anywhere.
    for (int tries = 0; tries < 3000; ++tries) {
        std::size_t found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().find(".velorin-") != std::string::npos)
                ++found;
        }
        if (found >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool WriteAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        // A failed or zero-byte write, EINTR included, gives false; a partial write goes on from
        // where it stopped.
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}
