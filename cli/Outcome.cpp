/*
 * Translates between the ways a conversion's end is reported. The engine's status becomes an
 * Outcome, and an Outcome becomes a conversion process's exit code. The parent turns that
 * process's wait status back into an Outcome, and FailureReason words it for the failure line.
 */
#include "cli/Outcome.h"

#include <cstring>

#include <sys/wait.h>

#include "converter/AudioConverter.h"

namespace {

// One row of the round trip between Outcome and exit code; both columns hold distinct values, so
// ExitCodeOf and OutcomeOfWaitStatus invert each other.
struct ExitCode {
    Outcome outcome;
    int code;
};

// Exit codes of a conversion process. Any other code, such as 1 from a runtime that gave up or
// 127 from a failed start, means the process did not finish its work.
constexpr ExitCode kExitCodes[] = {{Outcome::Converted, 0},        {Outcome::InputUnreadable, 3},
                                   {Outcome::OutputUnwritable, 4}, {Outcome::DecoderInitFailed, 5},
                                   {Outcome::WriteFailed, 6},      {Outcome::NoAudio, 7},
                                   {Outcome::NoSamples, 8},        {Outcome::ProcessFailed, 9},
                                   {Outcome::Undecodable, 10},     {Outcome::Aborted, 11}};

} // namespace

// CONVERT_OPEN_FAILED covers both ends of the file, and only a write-open notification makes it
// the output's fault; any status not listed falls to ProcessFailed.
Outcome OutcomeOfStatus(int status, UINT failureNotification) {
    switch (status) {
    case CONVERT_OK:
        return Outcome::Converted;
    case CONVERT_OPEN_FAILED:
        return failureNotification == NOTIFY_WRITE_OPEN_FAILED ? Outcome::OutputUnwritable
                                                               : Outcome::InputUnreadable;
    case CONVERT_LAME_FAILED:
        return Outcome::DecoderInitFailed;
    case CONVERT_WRITE_FAILED:
        return Outcome::WriteFailed;
    case CONVERT_NO_AUDIO:
        return Outcome::NoAudio;
    case CONVERT_NO_SAMPLES:
        return Outcome::NoSamples;
    case CONVERT_UNDECODABLE:
        return Outcome::Undecodable;
    default:
        return Outcome::ProcessFailed;
    }
}

int ExitCodeOf(Outcome outcome) {
    for (const ExitCode& entry : kExitCodes) {
        if (entry.outcome == outcome)
            return entry.code;
    }
    // An outcome missing from the table reports ProcessFailed's code, 9; the recursion ends
    // because ProcessFailed has a row.
    return ExitCodeOf(Outcome::ProcessFailed);
}

Outcome OutcomeOfWaitStatus(int waitStatus) {
    // A process ended by a signal has no exit code to look up; one that exits 1 or 127 matches no
    // row and also becomes ProcessFailed.
    if (!WIFEXITED(waitStatus))
        return Outcome::ProcessFailed;
    for (const ExitCode& entry : kExitCodes) {
        if (entry.code == WEXITSTATUS(waitStatus))
            return entry.outcome;
    }
    return Outcome::ProcessFailed;
}

std::string FailureReason(Outcome outcome, const std::string& output, int systemError) {
    // Only the input, output and write failures append it: WriteFailed on out.wav with a nonzero
    // systemError reads "write failed on out.wav: " followed by strerror's text.
    const std::string because =
        systemError != 0 ? std::string(": ") + std::strerror(systemError) : std::string();
    switch (outcome) {
    case Outcome::Converted:
        break;
    case Outcome::InputUnreadable:
        return "can't read input" + because;
    case Outcome::OutputUnwritable:
        return "can't write output " + output + because;
    case Outcome::DecoderInitFailed:
        return "decoder init failed";
    case Outcome::WriteFailed:
        return "write failed on " + output + because;
    case Outcome::NoAudio:
        return "no MPEG audio that can be decoded";
    case Outcome::NoSamples:
        return "the stream's LAME tag leaves no samples";
    case Outcome::Undecodable:
        return "Layer I joint stereo is not decoded correctly by the decoder";
    case Outcome::ProcessFailed:
        return "the conversion process failed";
    case Outcome::Aborted:
        return "the conversion was abandoned";
    }
    // Converted, and any value outside the enum, give an empty reason.
    return {};
}

std::string AlreadyExistsReason(const std::string& output) {
    return output + " already exists (use -f to overwrite)";
}

std::string DanglingLinkReason(const std::string& output) {
    return "not writing through " + output + ", a symbolic link to nothing";
}
