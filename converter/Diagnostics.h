#pragma once

#include "converter/Lame.h"

// Receives each diagnostic line of a conversion, without its newline: the engine's own fatal
// errors (fatal set) and warnings and, when a caller sets one, the decoder's reports as well.
using DiagnosticSink = void (*)(const char* line, bool fatal);

// Writes one line to the sink, or to standard output as "%s\n" when there is none.
void Diagnose(DiagnosticSink sink, const char* text, bool fatal = false);

// Routes a decoder's own reports, which it prints on standard error by default, into the sink for
// as long as the object lives; with no sink, leaves them alone. The report functions take no
// context, so the sink is held process-wide, as the decoder's own state is.
class DecoderReports {
public:
    DecoderReports(hip_t decoder, DiagnosticSink sink);
    ~DecoderReports();
    DecoderReports(const DecoderReports&) = delete;
    DecoderReports& operator=(const DecoderReports&) = delete;
};
