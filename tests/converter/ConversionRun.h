#pragma once

#include <string>

#include "converter/AudioConverter.h"

// What one call of AudioConverter::ConvertFile did.
struct ConversionRun {
    int status = 0;
    std::string stdoutText; // what the engine printed
    std::string message;    // AudioConverter::Message() afterwards
};

// Converts with the notifications going to a fresh NotifyLog, or to no hook when withHook is
// false, and captures what the engine prints.
ConversionRun Convert(const std::string& mp3Path, const std::string& wavPath, bool withHook = true);
