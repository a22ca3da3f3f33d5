#include "cli/Conversion.h"

#include "converter/AudioConverter.h"

namespace {

// The engine's hook is a bare function pointer, so the run it reports on lives here; one slot
// is enough since a process converts one file at a time.
struct RunState {
    ProgressBar* bar = nullptr;
    UINT failure = 0;
};
RunState g_run;

int OnConverterNotify(HMODULE, UINT code, INT value, INT) {
    if (code == NOTIFY_PROGRESS) {
        if (g_run.bar != nullptr)
            g_run.bar->Update(value);
    } else if (code != NOTIFY_START && code != NOTIFY_DONE) {
        g_run.failure = code;
        // The engine describes the failure on standard output right after this call.
        if (g_run.bar != nullptr)
            g_run.bar->Clear();
    }
    return 0;
}

} // namespace

Outcome ConvertInThisProcess(const Job& job, const ConvertOptions& options, ProgressBar* bar) {
    g_run = {bar, 0};
    if (bar != nullptr)
        bar->Begin(job.input);
    AudioConverter converter;
    const int status =
        converter.ConvertFile(job.input.c_str(), job.output.c_str(), OnConverterNotify, options);
    if (bar != nullptr)
        bar->Clear();
    const UINT failure = g_run.failure;
    g_run = {};
    return OutcomeOfStatus(status, failure);
}
