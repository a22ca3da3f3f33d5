#pragma once

#include <string>
#include <vector>

// The worker's work: decodes the job its arguments describe from the input on kPartInputFd into
// the WAV on kPartOutputFd, sending its progress and its result, or why it failed, down reportFd.
// Returns the process's exit status.
int RunPartWorker(const std::vector<std::string>& arguments, int reportFd);
