#include "cli/BatchRunner.h"

#include <cerrno>
#include <cstring>

#include "cli/Conversion.h"
#include "cli/Interruption.h"
#include "cli/ProcessPool.h"

BatchRunner::BatchRunner(const Options& options, ProgressBar* bar)
    : m_force(options.force), m_jobs(options.jobs),
      m_settings{{.gapless = options.gapless,
                  .rf64 = options.rf64,
                  // With several files at once the cores are busy already.
                  .parts = options.jobs > 1 && options.inputs.size() > 1 ? 1 : options.split},
                 options.quiet},
      m_bar(bar), m_reporter(options.quiet) {}

bool BatchRunner::Run(const std::vector<Job>& jobs) {
    m_allConverted = true;
    if (m_jobs == 1)
        RunHere(jobs);
    else
        RunInProcesses(jobs);
    return m_allConverted;
}

void BatchRunner::RunHere(const std::vector<Job>& jobs) {
    for (const Job& job : jobs) {
        OutputClaim claim;
        if (!Prepare(job, claim))
            continue;
        WatchClaimedOutput(&claim);
        const JobResult result = ConvertInThisProcess(job, m_settings, m_bar);
        Finish(job, claim, result);
        WatchClaimedOutput(nullptr);
    }
}

void BatchRunner::RunInProcesses(const std::vector<Job>& jobs) {
    std::vector<OutputClaim> claims(jobs.size());
    ProcessPool pool(m_jobs);
    std::size_t next = 0;
    while (next < jobs.size() || !pool.Idle()) {
        for (; next < jobs.size() && pool.HasRoom(); ++next) {
            const Job& job = jobs[next];
            if (!Prepare(job, claims[next]))
                continue;
            // A worker says why its file failed, since only it knows; the parent counts.
            const auto convert = [this, &job] {
                const JobResult result = ConvertInThisProcess(job, m_settings, nullptr);
                if (result.outcome != Outcome::Converted)
                    m_reporter.NotConverted(job, result.reason);
                return ExitCodeOf(result.outcome);
            };
            // The worker removes the name it was given when a signal ends it.
            WatchClaimedOutput(&claims[next]);
            const bool started = pool.Start(next, convert);
            WatchClaimedOutput(nullptr);
            if (!started)
                Finish(job, claims[next], {Outcome::ProcessFailed, "can't start a process"});
        }
        if (!pool.Idle()) {
            const ProcessPool::Finished finished = pool.WaitAny();
            const Job& job = jobs[finished.tag];
            const Outcome outcome = OutcomeOfWaitStatus(finished.waitStatus);
            if (outcome == Outcome::Converted || outcome == Outcome::ProcessFailed) {
                Finish(job, claims[finished.tag], {outcome, FailureReason(outcome, job.output)});
            } else {
                claims[finished.tag].Undo();
                m_allConverted = false;
            }
        }
    }
}

bool BatchRunner::Prepare(const Job& job, OutputClaim& claim) {
    if (!job.refusal.empty()) {
        m_reporter.NotConverted(job, job.refusal);
    } else if (job.output == kStandardStream) {
        return true;
    } else {
        switch (claim.Claim(job.output)) {
        case ClaimResult::Created:
            return true;
        case ClaimResult::AlreadyExists:
            if (m_force)
                return true;
            m_reporter.NotConverted(job, job.output + " already exists (use -f to overwrite)");
            break;
        case ClaimResult::Failed:
            m_reporter.NotConverted(job, "can't write output " + job.output + ": " +
                                             std::strerror(errno));
            break;
        }
    }
    m_allConverted = false;
    return false;
}

void BatchRunner::Finish(const Job& job, const OutputClaim& claim, const JobResult& result) {
    if (result.outcome == Outcome::Converted) {
        m_reporter.Converted(job);
        return;
    }
    claim.Undo();
    m_reporter.NotConverted(job, result.reason);
    m_allConverted = false;
}
