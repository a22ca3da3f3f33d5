#pragma once

#include <string>

#include "cli/ConversionPlan.h"
#include "cli/Outcome.h"
#include "cli/ProgressBar.h"
#include "converter/AudioConverter.h"

// How one file's conversion ended, and the reason its failure line gives.
struct JobResult {
    Outcome outcome = Outcome::ProcessFailed;
    std::string reason;
};

// What every conversion of a run shares.
struct ConversionSettings {
    ConvertOptions engine;
    bool quiet = false;
};

// Converts one job's input in this process, showing progress on bar when it is not null, and the
// engine's warnings and the decoder's reports on standard error unless quiet. The engine keeps
// process-wide state: never call this while another conversion runs here.
JobResult ConvertInThisProcess(const Job& job, const ConversionSettings& settings,
                               ProgressBar* bar);
