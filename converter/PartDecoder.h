#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/SplitPlan.h"

// What one worker process decodes: a part of the input into its place in the output file.
struct PartJob {
    std::string input;
    std::string output;
    SplitPart part;
    int ringPeriod = 0;
    std::int64_t outputAt = 0;  // where the part's first kept byte goes
    std::int64_t skipBytes = 0; // the encoder's delay, cut from the first part's start
    std::int64_t holdBytes = 0; // the encoder's padding, cut from the last part's end
};

// The job as a worker's arguments, and back. False when the arguments are not a job.
std::vector<std::string> PartJobArguments(const PartJob& job);
bool ParsePartJob(int argc, char** argv, PartJob& job);

// Decodes the job, writing its progress and result to report (their form is described in
// PartDecoder.cpp). Returns the process's exit status.
int DecodePart(const PartJob& job, std::FILE* report);
