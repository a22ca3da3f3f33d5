#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "converter/ConverterNotify.h"
#include "converter/DecodeLoop.h"
#include "converter/Diagnostics.h"
#include "converter/FormatChange.h"
#include "converter/Lame.h"
#include "converter/LameTag.h"
#include "converter/Mp3Input.h"
#include "converter/SampleTrim.h"
#include "converter/StreamSurvey.h"
#include "converter/WavOutput.h"

// The decoding stage of one conversion: finds the MPEG audio in the input, feeds it to the
// decoder chunk by chunk and appends the decoded samples to the WAV output behind a provisional
// header. Every buffer it needs belongs to the object, so nothing is allocated while it runs.
class Mp3Decoding {
public:
    // gapless: cut the encoder's delay and padding where the stream's LAME tag records them.
    // progressFloor: the percentage already reported, which progress does not go below.
    Mp3Decoding(std::FILE* input, WavOutput& output, std::int64_t fileSize,
                ConverterNotifyProc notify, DiagnosticSink diagnostics, bool gapless,
                int progressFloor = 0);

    // Decodes the whole input, and then whatever the decoder still holds. Stops early when the
    // output can't be written; does nothing when the input holds no MPEG audio. A stream that
    // changes format part-way is decoded whole, each stretch by a decoder of its own (the
    // decoder follows no change of format), into the format of the one that lasts longest.
    void Run();

    // The WAV's format, which the final header gives.
    int SampleRate() const { return m_change ? m_change->SampleRate() : m_stream.samplerate; }
    int Channels() const { return m_change ? m_change->Channels() : m_stream.stereo; }

    // Whether any samples were written under a parsed header.
    bool HasAudio() const { return m_output.DataBytes() > 0; }
    // Whether samples were decoded, but the stream's LAME tag cut them all.
    bool TrimmedAway() const { return m_decodedSamples > 0 && !HasAudio(); }
    // Whether decoding stopped at a frame the decoder is known to get wrong, before its samples.
    bool Undecodable() const { return m_undecodable; }
    bool WriteFailed() const { return m_writeFailed; }

private:
    // What passes the trim goes to the WAV.
    class TrimmedOutput final : public SampleSink {
    public:
        TrimmedOutput(SampleTrim& trim, WavOutput& output) : m_trim(trim), m_output(output) {}
        bool Append(const unsigned char* data, std::size_t size) override {
            return m_trim.Write(m_output, data, size);
        }

    private:
        SampleTrim& m_trim;
        WavOutput& m_output;
    };

    void ReadTag();
    void Survey();
    bool DecodeStretch(std::int64_t end, bool first);
    DecodeStep DecodeOnce(hip_t decoder, std::span<unsigned char> chunk);
    void StartTrim();
    bool WriteFrame(int samples);

    static constexpr int kMaxSamples = 4096;

    std::FILE* m_file;
    Mp3Input m_input;
    WavOutput& m_output;
    std::int64_t m_fileSize;
    ConverterNotifyProc m_notify;
    DiagnosticSink m_diagnostics;
    bool m_gapless;
    int m_progressFloor;

    bool m_headerWritten = false;
    bool m_trimStarted = false;
    bool m_writeFailed = false;
    bool m_undecodable = false;
    std::optional<LameGap> m_tag;
    std::int64_t m_decodedSamples = 0;
    mp3data_struct m_stream{};
    SampleTrim m_trim;
    TrimmedOutput m_trimmed{m_trim, m_output};
    std::vector<StreamStretch> m_stretches;
    std::optional<FormatChange> m_change; // once the WAV's format is known

    short m_left[kMaxSamples];
    short m_right[kMaxSamples];
    unsigned char m_frame[kMaxSamples * 2 * 2];
    unsigned char m_padding[512] = {};
};
