#pragma once

#include <vector>

#include "cli/Conversion.h"
#include "cli/ConversionPlan.h"
#include "cli/Outcome.h"
#include "cli/ProgressBar.h"
#include "cli/ResultReporter.h"

// Converts the planned jobs one after another in this process, or in up to options.jobs child
// processes at once, and reports each file as it is done with.
class BatchRunner {
public:
    // bar, when not null, shows the progress of a run in this process.
    BatchRunner(const Options& options, ProgressBar* bar);

    // Returns true when every job was converted.
    bool Run(const std::vector<Job>& jobs);

private:
    void RunHere(const std::vector<Job>& jobs);
    void RunInProcesses(const std::vector<Job>& jobs);
    // Reports the job and returns false when it must not run.
    bool Prepare(const Job& job);
    void Finish(const Job& job, const JobResult& result);

    int m_jobs;
    ConversionSettings m_settings;
    ProgressBar* m_bar;
    ResultReporter m_reporter;
    bool m_allConverted{true};
};
