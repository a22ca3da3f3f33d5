#include "cli/Conversion.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>

#include <sys/stat.h>

#include "cli/FileKind.h"
#include "cli/Options.h"
#include "converter/PrintableName.h"
#include "converter/ConversionMath.h"

namespace {

// The engine's hook and sink are bare function pointers, so the run they report on lives here;
// one slot is enough since a process converts one file at a time.
struct RunState {
    ProgressBar* bar = nullptr;
    bool quiet = false;
    UINT failure = 0;
};
RunState g_run;

int OnConverterNotify(HMODULE, UINT code, INT value, INT) {
    if (code == NOTIFY_PROGRESS) {
        if (g_run.bar != nullptr)
            g_run.bar->Update(value);
    } else if (code != NOTIFY_START && code != NOTIFY_DONE) {
        g_run.failure = code;
    }
    return 0;
}

void PrintLine(const std::string& line) {
    if (g_run.bar != nullptr) {
        g_run.bar->PrintAbove(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
}

// The engine's warnings and the decoder's reports go above the bar. Its fatal lines do not: each
// failure gets one line of ours, with the system's reason.
void OnDiagnostic(const char* line, bool fatal) {
    if (!g_run.quiet && !fatal)
        PrintLine(line);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Duration(std::int64_t seconds) {
    char text[64];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%" PRId64 " h %02" PRId64 " min", seconds / 3600,
                      seconds / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%" PRId64 " min %02" PRId64 " s", seconds / 60,
                      seconds % 60);
    return text;
}

// A WAV header counts at most kMaxWaveDataLength bytes: readers stop there.
void WarnOfCappedLength(const Job& job, const AudioConverter& converter) {
    const std::int64_t bytesPerSecond = converter.BytesPerSecond();
    const std::int64_t beyond = converter.DataBytes() - std::int64_t{kMaxWaveDataLength};
    if (beyond <= 0 || bytesPerSecond <= 0)
        return;
    PrintLine(std::string(kProgramName) + ": " + PrintableName(job.input) +
              ": warning: a WAV header counts " + Duration(kMaxWaveDataLength / bytesPerSecond) +
              " of this audio, so readers miss " + "the last " + Duration(beyond / bytesPerSecond) +
              "; --rf64 writes an RF64 file that holds it all");
}

std::string Reason(Outcome outcome, const Job& job, const ConversionSettings& settings,
                   const AudioConverter& converter) {
    if (outcome == Outcome::NoAudio && IsRegularFile(job.input))
        return NoAudioReason(job.input);
    const int systemError = converter.SystemError();
    // Without -f the name is taken only at the end, and fails if a file appeared meanwhile.
    struct stat info {};
    if (systemError == EEXIST && !settings.engine.replace && lstat(job.output.c_str(), &info) == 0)
        return AlreadyExistsReason(job.output);
    if (systemError == ENOENT && outcome == Outcome::OutputUnwritable &&
        lstat(job.output.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return DanglingLinkReason(job.output);
    const std::string reason = FailureReason(
        outcome, job.output == kStandardStream ? "standard output" : job.output, systemError);
    if (converter.KeptOutput().empty())
        return reason;
    return reason + "; the whole WAV is kept in " + converter.KeptOutput();
}

JobResult Convert(const Job& job, const ConversionSettings& settings, ProgressBar* bar) {
    g_run = {bar, settings.quiet, 0};
    if (bar != nullptr)
        bar->Begin(PrintableName(job.input));
    ConvertOptions options = settings.engine;
    options.diagnostics = OnDiagnostic;
    AudioConverter converter;
    const int status = converter.ConvertFile(
        EngineInputPath(job).c_str(), EngineOutputPath(job).c_str(), OnConverterNotify, options);
    if (status == CONVERT_OK && !settings.quiet && !settings.engine.rf64)
        WarnOfCappedLength(job, converter);
    if (bar != nullptr)
        bar->Clear();
    const UINT failure = g_run.failure;
    g_run = {};
    const Outcome outcome = OutcomeOfStatus(status, failure);
    return {outcome, outcome == Outcome::Converted
                         ? std::string()
                         : Reason(outcome, job, settings, converter)};
}

} // namespace

// An exception fails the file it came from, with its text, in this process or in a worker alike;
// what the engine had written aside is gone with the engine.
JobResult ConvertInThisProcess(const Job& job, const ConversionSettings& settings,
                               ProgressBar* bar) {
    std::string reason;
    try {
        return Convert(job, settings, bar);
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "unexpected failure";
    }
    if (bar != nullptr)
        bar->Clear();
    g_run = {};
    return {Outcome::Aborted, reason};
}
