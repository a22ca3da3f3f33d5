#pragma once

#include <string>

#include "platform/win32/WinTypes.h"

// How one file's conversion ended.
enum class Outcome {
    Converted,
    InputUnreadable,
    OutputUnwritable,
    DecoderInitFailed,
    WriteFailed,
    NoAudio,
    NoSamples,     // the stream's LAME tag cuts every decoded sample
    Undecodable,   // a stream the decoder is known to get wrong
    ProcessFailed, // the conversion's process could not start or did not end normally
    Aborted,       // the conversion was abandoned on an exception, whose text is the reason
};

// The outcome of ConvertFile's status; failureNotification, the last failure the engine's hook
// heard of, tells an unreadable input from an unwritable output, which share a status.
Outcome OutcomeOfStatus(int status, UINT failureNotification);

// A conversion process reports its outcome as its exit code.
int ExitCodeOf(Outcome outcome);
Outcome OutcomeOfWaitStatus(int waitStatus);

// Why the file was not converted, for the failure line: output names the WAV, systemError is the
// system's error code behind the failure, or 0.
std::string FailureReason(Outcome outcome, const std::string& output, int systemError = 0);

// Why a file is not converted without -f.
std::string AlreadyExistsReason(const std::string& output);

// Why a forced run does not write through a link that leads nowhere.
std::string DanglingLinkReason(const std::string& output);
