/*
 * Runs the planned jobs one after another in this process, or in child processes through a
 * ProcessPool, and returns whether every job was converted. Each job passes Prepare before it
 * starts, which reports refusals and outputs that already exist. Finish reports a result the
 * parent holds. Workers report their own failures, so the parent only counts those. Run resets
 * m_allConverted, and any refusal or failure clears it.
 */
#include "cli/BatchRunner.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "cli/Conversion.h"
#include "cli/ProcessPool.h"

// With -j 4 and three inputs each file converts in one part. A single input or a single job keeps
// options.split.
BatchRunner::BatchRunner(const Options& options, ProgressBar* bar)
    : m_jobs(options.jobs),
      m_settings{{.gapless = options.gapless,
                  .rf64 = options.rf64,
                  // With several files at once the cores are busy already.
                  .parts = options.jobs > 1 && options.inputs.size() > 1 ? 1 : options.split,
                  .replace = options.force},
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
        if (Prepare(job))
            Finish(job, ConvertInThisProcess(job, m_settings, m_bar));
    }
}

void BatchRunner::RunInProcesses(const std::vector<Job>& jobs) {
    ProcessPool pool(m_jobs);
    std::size_t next = 0;
    // Each pass either starts the next job or waits for a running one, until all are started and
    // the pool is empty.
    while (next < jobs.size() || !pool.Idle()) {
        if (next < jobs.size() && pool.HasRoom()) {
            const Job& job = jobs[next];
            if (!Prepare(job)) {
                ++next;
                continue;
            }
            // A worker says why its file failed, since only it knows; the parent counts.
            const int error = pool.Start(next, [this, &job] {
                const JobResult result = ConvertInThisProcess(job, m_settings, nullptr);
                if (result.outcome != Outcome::Converted)
                    m_reporter.NotConverted(job, result.reason);
                return ExitCodeOf(result.outcome);
            });
            if (error == 0) {
                ++next;
                continue;
            }
            // Under a limit on processes, the next one may start once a running one has ended.
            if (error != EAGAIN || pool.Idle()) {
                // When nothing is running, no process will end to make room, so waiting could not
                // help and the job fails now.
                Finish(job, {Outcome::ProcessFailed,
                             std::string("can't start a process: ") + std::strerror(error)});
                ++next;
                continue;
            }
        }
        // On EAGAIN, next is not advanced, so the same job is prepared and started again once a
        // worker has ended.
        const ProcessPool::Finished finished = pool.WaitAny();
        const Job& job = jobs[finished.tag];
        const Outcome outcome = OutcomeOfWaitStatus(finished.waitStatus);
        // The worker already printed the line for any other outcome, so only the flag is cleared.
        if (outcome == Outcome::Converted || outcome == Outcome::ProcessFailed)
            Finish(job, {outcome, FailureReason(outcome, job.output)});
        else
            m_allConverted = false;
    }
}

bool BatchRunner::Prepare(const Job& job) {
    struct stat existing {};
    if (!job.refusal.empty()) {
        m_reporter.NotConverted(job, job.refusal);
    } else if (job.output == kStandardStream || m_settings.engine.replace) {
        return true;
    } else if (lstat(job.output.c_str(), &existing) == 0) {
        m_reporter.NotConverted(job, AlreadyExistsReason(job.output));
    } else if (errno != ENOENT) {
        m_reporter.NotConverted(job,
                                "can't write output " + job.output + ": " + std::strerror(errno));
    } else {
        // The name is taken only once the WAV is complete: the engine fails then should a file
        // have appeared under it meanwhile.
        return true;
    }
    // Every branch that reported the job ends here.
    m_allConverted = false;
    return false;
}

void BatchRunner::Finish(const Job& job, const JobResult& result) {
    if (result.outcome == Outcome::Converted) {
        m_reporter.Converted(job);
        return;
    }
    m_reporter.NotConverted(job, result.reason);
    m_allConverted = false;
}
