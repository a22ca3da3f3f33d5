#pragma once

#include "cli/ConversionPlan.h"
#include "cli/Outcome.h"
#include "cli/ProgressBar.h"

struct ConvertOptions;

// Converts one job's input in this process, showing progress on bar when it is not null. The
// engine keeps process-wide state: never call this while another conversion runs here.
Outcome ConvertInThisProcess(const Job& job, const ConvertOptions& options, ProgressBar* bar);
