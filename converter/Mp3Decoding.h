#pragma once

#include <cstdint>
#include <cstdio>

#include <lame/lame.h>

#include "converter/ConverterNotify.h"

// The decoding stage of one conversion: feeds the MP3 input to the decoder chunk by chunk and
// appends the decoded samples to the WAV output behind a provisional header. Every buffer it
// needs belongs to the object, so nothing is allocated while it runs.
class Mp3Decoding {
public:
    Mp3Decoding(std::FILE* input, std::FILE* output, std::int64_t fileSize,
                ConverterNotifyProc notify);

    // Decodes the whole input, and then whatever the decoder still holds. Stops early when the
    // output can't be written.
    void Run(hip_t decoder);

    // Rewrites the header, at the output's current position, with the real data length and
    // the format of the last frame.
    void WriteFinalHeader();

    // Whether any decoder call yielded samples under a parsed header.
    bool HasAudio() const { return m_sampleBytes > 0; }
    bool WriteFailed() const { return m_writeFailed; }

private:
    enum class Outcome { Frame, NeedsInput, Error, Dropped, WriteFailed };

    Outcome DecodeOnce(hip_t decoder, std::size_t length);
    bool WriteFrame(int samples);

    static constexpr std::size_t kChunkSize = 4096;
    static constexpr int kMaxSamples = 4096;

    std::FILE* m_input;
    std::FILE* m_output;
    std::int64_t m_fileSize;
    ConverterNotifyProc m_notify;

    std::int64_t m_bytesRead = 0;
    std::int64_t m_sampleBytes = 0;
    bool m_headerWritten = false;
    bool m_writeFailed = false;
    mp3data_struct m_stream{};

    unsigned char m_chunk[kChunkSize];
    short m_left[kMaxSamples];
    short m_right[kMaxSamples];
    unsigned char m_frame[kMaxSamples * 2 * 2];
};
