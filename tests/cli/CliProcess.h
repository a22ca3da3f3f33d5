#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/FileBytes.h"

// What one run of velorin-convert did.
struct CliRun {
    int exitCode = -1; // -1 when the process did not exit normally
    std::string out;
    std::string err; // with a terminal, everything the terminal received
};

enum class StderrTo { Pipe, Terminal };

// Runs the built velorin-convert (or the program given) with args inside dir, standard input
// from /dev/null, and waits for it. Standard error goes to a pipe, or to a pseudo-terminal so
// that the command sees a terminal there.
CliRun RunCli(const std::string& dir, const std::vector<std::string>& args,
              StderrTo stderrTo = StderrTo::Pipe, const char* program = VELORIN_CONVERT_PATH);

// The signals a command starts with ignored and blocked, as a wrapper such as nohup leaves them.
// Every other signal starts with its default action, as from a shell.
struct SignalsAtStart {
    std::vector<int> ignored;
    std::vector<int> blocked;
};

// A run of the command with its standard streams on descriptors the test chose, left running for
// the test to signal and wait for.
class Spawned {
public:
    // in, out: descriptors for the command's standard input and output; err goes to errPath.
    Spawned(const std::string& dir, const std::vector<std::string>& args, int in, int out,
            const std::string& errPath, const SignalsAtStart& signals = {});

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    void Signal(int signal) const;
    // The wait status.
    int Wait() const;

private:
    pid_t m_pid = -1;
};

// The processes whose parent is pid, zombies left out.
std::vector<pid_t> ChildrenOf(pid_t pid);

// Waits until the folder holds count hidden files of a conversion in progress, or 30 s pass.
bool WaitForHiddenFiles(const std::string& folder, std::size_t count);

bool WriteAll(int fd, const Bytes& bytes);
