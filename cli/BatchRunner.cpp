#include "cli/BatchRunner.h"

#include <cerrno>
#include <cstring>

#include "cli/Conversion.h"
#include "cli/FileKind.h"
#include "cli/ProcessPool.h"

BatchRunner::BatchRunner(const Options& options, ProgressBar* bar)
    : m_force(options.force), m_jobs(options.jobs), m_convertOptions{.gapless = options.gapless},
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
        if (Prepare(job, claim))
            Finish(job, claim, ConvertInThisProcess(job, m_convertOptions, m_bar));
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
            const auto convert = [this, &job] {
                return ExitCodeOf(ConvertInThisProcess(job, m_convertOptions, nullptr));
            };
            if (!pool.Start(next, convert))
                Finish(job, claims[next], Outcome::ProcessFailed);
        }
        if (!pool.Idle()) {
            const ProcessPool::Finished finished = pool.WaitAny();
            Finish(jobs[finished.tag], claims[finished.tag],
                   OutcomeOfWaitStatus(finished.waitStatus));
        }
    }
}

bool BatchRunner::Prepare(const Job& job, OutputClaim& claim) {
    if (!job.refusal.empty()) {
        m_reporter.NotConverted(job, job.refusal);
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

void BatchRunner::Finish(const Job& job, const OutputClaim& claim, Outcome outcome) {
    if (outcome == Outcome::Converted) {
        m_reporter.Converted(job);
        return;
    }
    claim.Undo();
    m_reporter.NotConverted(job, outcome == Outcome::NoAudio ? NoAudioReason(job.input)
                                                             : FailureReason(outcome, job.output));
    m_allConverted = false;
}
