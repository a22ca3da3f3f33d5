#pragma once

#include <string>
#include <vector>

#include "cli/Options.h"

// One input and the WAV it becomes.
struct Job {
    std::string input;
    std::string output;
    std::string refusal; // why the job must not run; empty when it may
};

// Names each input's output, and refuses those whose output is one of the inputs or the output of
// an earlier job, whatever -f says.
std::vector<Job> PlanJobs(const Options& options);
