#include "cli/ResultReporter.h"

#include <cstdio>

#include "cli/Options.h"

void ResultReporter::Converted(const Job& job) const {
    if (m_quiet)
        return;
    std::fprintf(stderr, "converted %s -> %s\n", job.input.c_str(), job.output.c_str());
}

void ResultReporter::NotConverted(const Job& job, const std::string& reason) const {
    std::fprintf(stderr, "%s: %s: %s\n", kProgramName, job.input.c_str(), reason.c_str());
}
