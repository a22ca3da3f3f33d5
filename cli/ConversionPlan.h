#pragma once

#include <string>
#include <vector>

#include "cli/Options.h"

// One input and the WAV it becomes, as the command line names them ("-" for a standard stream).
struct Job {
    std::string input;
    std::string output;
    std::string refusal; // why the job must not run; empty when it may
};

// The paths the engine opens for the job's input and output: the standard streams by name.
std::string EngineInputPath(const Job& job);
std::string EngineOutputPath(const Job& job);

// Names each input's output, and refuses those whose output is one of the inputs or the output of
// an earlier job, whatever -f says, and those that read a stream or device without -o or -d:
// an output name is never made up next to a device.
std::vector<Job> PlanJobs(const Options& options);
