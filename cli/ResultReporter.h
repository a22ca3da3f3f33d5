#pragma once

#include <string>

#include "cli/ConversionPlan.h"

// Prints the one line each file gets when it is done with.
class ResultReporter {
public:
    explicit ResultReporter(bool quiet) : m_quiet(quiet) {}

    // On standard error, unless quiet: standard output may carry a WAV.
    void Converted(const Job& job) const;
    // On standard error, quiet or not.
    void NotConverted(const Job& job, const std::string& reason) const;

private:
    bool m_quiet;
};
