#pragma once

#include <string>

#include "tests/support/FileBytes.h"

// What one conversion left behind, for checking against the engine's contract.
struct ConversionResult {
    int status = 0;
    Bytes inputBefore;      // the MP3's bytes before the run
    std::string inputPath;  // the MP3, read again after the run
    std::string outputPath; // the WAV, which did not exist before the run
};

// The first way the result breaks the contract, or an empty string when it keeps it: a defined
// status; the input unchanged; on success a WAV whose sizes match its length, with 1 or 2
// channels at an MPEG sample rate; on failure no WAV, but for the empty one a failed LAME
// start leaves.
std::string FindContractViolation(const ConversionResult& result);
