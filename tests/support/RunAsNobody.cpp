/*
 * Runs a task in a forked child that gives up root for a chosen user id, using the same number as
 * its group id, and passes the task's strings back to the parent through a pipe. The child packs
 * the strings as length-prefixed fields, writes them and exits. The parent reads until end of
 * file, waits for the child, and turns its exit status into the result. Status 77 means the ids
 * could not be changed. Status 0 with a reply that unpacks means the task ran. Anything else is
 * Failed.
 */
#include "tests/support/RunAsNobody.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
// The exit status the parent reads as CannotDrop; the child otherwise exits with 0 or 1.
constexpr int kCannotDropExit = 77;

// Loops over short writes and retries after EINTR; a write that fails or writes zero bytes gives
// false.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Each field as its length, a colon, then its bytes.
std::string Pack(const std::vector<std::string>& fields) {
    std::string packed;
    for (const std::string& field : fields)
        packed += std::to_string(field.size()) + ":" + field;
    return packed;
}

// Reverses Pack: "3:abc0:" yields "abc" and then "". Empty input yields no fields and true. A
// missing colon, or a length past the end of the bytes, gives false.
bool Unpack(const std::string& packed, std::vector<std::string>& fields) {
    std::size_t at = 0;
    while (at < packed.size()) {
        const std::size_t colon = packed.find(':', at);
        if (colon == std::string::npos)
            return false;
        const std::size_t length = std::stoul(packed.substr(at, colon - at));
        if (packed.size() - colon - 1 < length)
            return false;
        fields.push_back(packed.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    return true;
}

} // namespace

NobodyRun RunAsNobody(const std::function<std::vector<std::string>()>& task,
                      std::vector<std::string>& results) {
    return RunAsUser(kNobody, task, results);
}

NobodyRun RunAsUser(uid_t user, const std::function<std::vector<std::string>()>& task,
                    std::vector<std::string>& results) {
    // Unpack appends, so clearing first keeps fields from an earlier run out of this one.
    results.clear();
    int ends[2]; // read end, write end
    // O_CLOEXEC closes both ends in any program the task execs.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return NobodyRun::Failed;
    // What stdio holds would otherwise be written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return NobodyRun::Failed;
    }
    if (pid == 0) {
        close(ends[0]);
        // The groups go first: once the user is nobody, the process may not change them.
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
            _exit(kCannotDropExit);
        // _exit runs none of the exit handlers or static destructors copied from the parent. The
        // write end closes at exit, and the parent reads that as end of file.
        _exit(WriteAll(ends[1], Pack(task())) ? 0 : 1);
    }
    // The parent must drop its own write end, or read would never see end of file.
    close(ends[1]);
    std::string packed;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        packed.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    int status = 0;
    // A child killed by a signal counts as Failed.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return NobodyRun::Failed;
    if (WEXITSTATUS(status) == kCannotDropExit)
        return NobodyRun::CannotDrop;
    return WEXITSTATUS(status) == 0 && Unpack(packed, results) ? NobodyRun::Ran : NobodyRun::Failed;
}
