#include "converter/Mp3Decoding.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include <sys/stat.h>

#include "converter/ConversionMath.h"
#include "converter/ConverterNotify.h"
#include "converter/DecodeLoop.h"
#include "converter/Decoder.h"
#include "converter/Diagnostics.h"
#include "converter/WavOutput.h"

namespace {

constexpr char kDecodeWarning[] = "WARNING: lame decode error occured!";
// What the decoder reports of a frame: its samples per channel, and the mode of its header.
constexpr int kLayerOneSamples = 384;
constexpr int kJointStereo = 1;

} // namespace

Mp3Decoding::Mp3Decoding(std::FILE* input, WavOutput& output, std::int64_t fileSize,
                         ConverterNotifyProc notify, DiagnosticSink diagnostics, bool gapless,
                         int progressFloor)
    : m_file(input), m_input(input, fileSize), m_output(output), m_fileSize(fileSize),
      m_notify(notify), m_diagnostics(diagnostics), m_gapless(gapless),
      m_progressFloor(progressFloor) {}

void Mp3Decoding::Run() {
    if (!m_input.FindAudio())
        return;
    ReadTag();
    Survey();
    for (std::size_t i = 0; i < std::max<std::size_t>(m_stretches.size(), 1); ++i) {
        const std::int64_t end =
            i + 1 < m_stretches.size() ? m_stretches[i + 1].offset - m_input.Origin() : INT64_MAX;
        if (!DecodeStretch(end, i == 0))
            return;
    }
    if (m_change) {
        for (const std::string& line : m_change->Report())
            Diagnose(m_diagnostics, ("WARNING: the stream changes format: " + line).c_str());
    }
}

// The decoder reads the LAME tag too, but trusts whatever Xing frame it finds.
void Mp3Decoding::ReadTag() {
    const std::span<const unsigned char> head = m_input.Head();
    const std::optional<MpegFrameHeader> first =
        head.size() >= kMpegHeaderSize ? ParseMpegFrameHeader(head.data()) : std::nullopt;
    if (first)
        m_tag = ReadLameTag(head.data(), head.size(), *first);
}

// A file is surveyed for changes of format before it is decoded: the WAV's header takes the format
// that lasts longest. A pipe can't be read twice: its WAV takes the first frame's format.
void Mp3Decoding::Survey() {
    struct stat info {};
    if (fstat(fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode) || m_input.Origin() < 0)
        return;
    m_stretches = SurveyStream(fileno(m_file), m_input.Origin() + m_input.BytesRead(),
                               m_input.Origin() + m_fileSize);
    if (m_stretches.size() > 1) {
        const StreamStretch& longest = LongestStretch(m_stretches);
        m_change.emplace(longest.sampleRate, longest.channels);
    }
}

// Decodes the stream up to offset end with a decoder of its own, and drains it.
bool Mp3Decoding::DecodeStretch(std::int64_t end, bool first) {
    const Decoder decoder(hip_decode_init());
    const DecoderReports reports(decoder.get(), m_diagnostics);
    const auto step = [this, &decoder](std::span<unsigned char> chunk) {
        return DecodeOnce(decoder.get(), chunk);
    };
    if (!DecodeAndDrain([this, end] { return m_input.NextChunk(end); }, step))
        return false;
    // The decoder takes a stream's first frame only once it holds 194 bytes from its header on,
    // enough to tell an Info frame: a stream shorter than that, behind its Info frame or not, is
    // never decoded. Zeros hold no frame header, so they add no audio of their own.
    bool padded = false;
    if (first && m_decodedSamples == 0 &&
        !DecodeAndDrain(
            [&] {
                return std::exchange(padded, true) ? std::span<unsigned char>()
                                                   : std::span<unsigned char>(m_padding);
            },
            step))
        return false;
    if (m_change && !m_change->EndStretch(m_trimmed)) {
        m_writeFailed = true;
        return false;
    }
    return true;
}

DecodeStep Mp3Decoding::DecodeOnce(hip_t decoder, std::span<unsigned char> chunk) {
    const int samples =
        hip_decode1_headers(decoder, chunk.data(), chunk.size(), m_left, m_right, &m_stream);
    if (samples > 0 && m_stream.header_parsed != 1) {
        Diagnose(m_diagnostics, kDecodeWarning);
        return DecodeStep::Error;
    }
    // The decoder reads the requantised samples of Layer I's shared subbands as unsigned, and
    // turns a joint-stereo frame into full-scale noise: nothing of such a stream is written.
    if (samples > 0 && m_stream.framesize == kLayerOneSamples && m_stream.mode == kJointStereo) {
        m_undecodable = true;
        return DecodeStep::Stop;
    }
    // The format is taken from a frame the decoder has decoded: a header it reports before
    // that can be one it failed to take in, of no channels at all. Frames of another format
    // than the first are brought to the first's, unless a survey chose another.
    if (samples > 0 && !m_headerWritten) {
        if (!m_change)
            m_change.emplace(m_stream.samplerate, m_stream.stereo);
        m_output.WriteProvisionalHeader(m_change->SampleRate(), m_change->Channels());
        m_headerWritten = true;
    }
    if (samples > 0 && !m_trimStarted)
        StartTrim();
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

// The trim counts in the first frame's samples, which set the block size.
void Mp3Decoding::StartTrim() {
    m_trimStarted = true;
    if (!m_gapless)
        return;
    const GaplessBytes gap = GaplessTrim(m_tag, 2u * static_cast<unsigned>(Channels()));
    m_trim.Set(gap.skip, gap.hold);
}

bool Mp3Decoding::WriteFrame(int samples) {
    // Only frames under a parsed header get here, so the stream's data describes this frame.
    m_decodedSamples += samples;
    if (m_stream.samplerate != m_change->SampleRate() || m_stream.stereo != m_change->Channels())
        return m_change->Write(m_trimmed, m_left, m_right, samples, m_stream.stereo,
                               m_stream.samplerate);
    if (!m_change->EndStretch(m_trimmed))
        return false;
    const std::size_t size =
        InterleavePcm16(m_left, m_right, samples, m_stream.stereo == 2, m_frame);
    return m_trim.Write(m_output, m_frame, size);
}
