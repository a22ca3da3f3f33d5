#include "converter/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The decoder prints its reports in pieces, a line's end in a later call at times: they are
// gathered here into whole lines.
struct PendingReport {
    DiagnosticSink sink = nullptr;
    char line[512] = {};
    std::size_t length = 0;
};
PendingReport g_report;

void EmitPending() {
    if (g_report.length > 0 && g_report.sink != nullptr)
        g_report.sink(g_report.line, false);
    g_report.length = 0;
    g_report.line[0] = '\0';
}

void Gather(const char* format, va_list args) {
    char text[sizeof g_report.line];
    std::vsnprintf(text, sizeof text, format, args);
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n' || g_report.length + 1 == sizeof g_report.line) {
            EmitPending();
            if (*c == '\n')
                continue;
        }
        g_report.line[g_report.length++] = *c;
        g_report.line[g_report.length] = '\0';
    }
}

} // namespace

void Diagnose(DiagnosticSink sink, const char* text, bool fatal) {
    if (sink == nullptr) {
        std::printf("%s\n", text);
        return;
    }
    // The fatal texts end in a newline of their own, which a line handed on does not carry.
    char line[1024];
    std::snprintf(line, sizeof line, "%s", text);
    const std::size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n')
        line[length - 1] = '\0';
    sink(line, fatal);
}

DecoderReports::DecoderReports(hip_t decoder, DiagnosticSink sink) {
    if (sink == nullptr || decoder == nullptr)
        return;
    g_report = {};
    g_report.sink = sink;
    hip_set_errorf(decoder, Gather);
    hip_set_debugf(decoder, Gather);
    hip_set_msgf(decoder, Gather);
}

DecoderReports::~DecoderReports() {
    EmitPending();
    g_report.sink = nullptr;
}
