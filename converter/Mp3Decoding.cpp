#include "converter/Mp3Decoding.h"

#include <algorithm>

#include "converter/ConversionMath.h"
#include "converter/ConverterNotify.h"
#include "converter/DecodeLoop.h"
#include "converter/Decoder.h"
#include "converter/WavOutput.h"

namespace {

constexpr char kDecodeWarning[] = "WARNING: lame decode error occured!";

} // namespace

Mp3Decoding::Mp3Decoding(std::FILE* input, WavOutput& output, std::int64_t fileSize,
                         ConverterNotifyProc notify, DiagnosticSink diagnostics, bool gapless,
                         int progressFloor)
    : m_input(input, fileSize), m_output(output), m_fileSize(fileSize), m_notify(notify),
      m_diagnostics(diagnostics), m_gapless(gapless), m_progressFloor(progressFloor) {}

void Mp3Decoding::Run(hip_t decoder) {
    if (!m_input.FindAudio())
        return;
    DecodeAndDrain(
        [this] { return m_input.NextChunk(); },
        [this, decoder](std::span<unsigned char> chunk) { return DecodeOnce(decoder, chunk); });
}

DecodeStep Mp3Decoding::DecodeOnce(hip_t decoder, std::span<unsigned char> chunk) {
    int encoderDelay = 0;
    int encoderPadding = 0;
    const int samples = hip_decode1_headersB(decoder, chunk.data(), chunk.size(), m_left, m_right,
                                             &m_stream, &encoderDelay, &encoderPadding);
    if (m_stream.header_parsed == 1 && !m_headerWritten) {
        m_output.WriteProvisionalHeader(m_stream.samplerate, m_stream.stereo);
        m_headerWritten = true;
    }
    if (samples > 0 && m_stream.header_parsed != 1) {
        Diagnose(m_diagnostics, kDecodeWarning);
        return DecodeStep::Error;
    }
    if (samples > 0 && !m_trimStarted)
        StartTrim(encoderDelay, encoderPadding);
    if (samples > 0 && !WriteFrame(samples)) {
        m_writeFailed = true;
        return DecodeStep::Stop;
    }
    Notify(m_notify, NOTIFY_PROGRESS,
           std::max(m_progressFloor, ProgressPercent(m_input.BytesRead(), m_fileSize)));
    if (samples > 0)
        return DecodeStep::Frame;
    return samples == 0 ? DecodeStep::NeedsInput : DecodeStep::Error;
}

// The decoder reads the LAME tag from the stream's Info frame, which comes before any samples.
void Mp3Decoding::StartTrim(int encoderDelay, int encoderPadding) {
    m_trimStarted = true;
    if (!m_gapless)
        return;
    const GaplessBytes gap =
        GaplessTrim(encoderDelay, encoderPadding, m_stream.stereo == 2 ? 4u : 2u);
    m_trim.Set(gap.skip, gap.hold);
}

bool Mp3Decoding::WriteFrame(int samples) {
    // Each frame is interleaved by its own channel count; a stream that turns from stereo to
    // mono changes layout from that frame on. Only frames under a parsed header get here, so
    // the stream's data describes this frame.
    const std::size_t size =
        InterleavePcm16(m_left, m_right, samples, m_stream.stereo == 2, m_frame);
    return m_trim.Write(m_output, m_frame, size);
}
