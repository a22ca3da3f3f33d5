#pragma once

#include <string>
#include <vector>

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
