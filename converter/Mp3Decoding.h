#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include <lame/lame.h>

#include "converter/ConverterNotify.h"
#include "converter/DecodeLoop.h"
#include "converter/Diagnostics.h"
#include "converter/Mp3Input.h"
#include "converter/SampleTrim.h"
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
    // output can't be written; does nothing when the input holds no MPEG audio.
    void Run(hip_t decoder);

    // The format of the last frame, which the final header gives.
    int SampleRate() const { return m_stream.samplerate; }
    int Channels() const { return m_stream.stereo; }

    // Whether any samples were written under a parsed header.
    bool HasAudio() const { return m_output.DataBytes() > 0; }
    bool WriteFailed() const { return m_writeFailed; }

private:
    DecodeStep DecodeOnce(hip_t decoder, std::span<unsigned char> chunk);
    void StartTrim(int encoderDelay, int encoderPadding);
    bool WriteFrame(int samples);

    static constexpr int kMaxSamples = 4096;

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
    mp3data_struct m_stream{};
    SampleTrim m_trim;

    short m_left[kMaxSamples];
    short m_right[kMaxSamples];
    unsigned char m_frame[kMaxSamples * 2 * 2];
};
