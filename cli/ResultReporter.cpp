/*
 * Prints each finished job's outcome on standard error: a success line unless quiet, and a failure
 * line, prefixed with the program name, every time.
 */
#include "cli/ResultReporter.h"

#include <cstdio>

#include "cli/Options.h"
#include "converter/PrintableName.h"

void ResultReporter::Converted(const Job& job) const {
    // Quiet silences only successes; failures still print below.
    if (m_quiet)
        return;
    std::fprintf(stderr, "converted %s -> %s\n", PrintableName(job.input).c_str(),
                 PrintableName(job.output).c_str());
}

void ResultReporter::NotConverted(const Job& job, const std::string& reason) const {
    // The reason may name the output, or another input.
    std::fprintf(stderr, "%s: %s: %s\n", kProgramName, PrintableName(job.input).c_str(),
                 PrintableName(reason).c_str());
}
