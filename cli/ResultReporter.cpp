#include "cli/ResultReporter.h"

#include <cstdio>

#include "cli/Options.h"

void ResultReporter::Converted(const Job& job) const {
    if (m_quiet)
        return;
    std::printf("converted %s -> %s\n", job.input.c_str(), job.output.c_str());
    // A script reading the lines as they come should not wait for a full buffer.
    std::fflush(stdout);
}

void ResultReporter::NotConverted(const Job& job, const std::string& reason) const {
    // The engine's own lines on standard output come first when both streams share a terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s: %s\n", kProgramName, job.input.c_str(), reason.c_str());
}
