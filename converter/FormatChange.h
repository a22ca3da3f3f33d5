#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "converter/SampleTrim.h"

struct soxr;

// Brings the frames of a stream that changes format to the one format its WAV has: another
// channel count is duplicated (mono to stereo) or averaged (stereo to mono), another sample rate
// is resampled (libsoxr, very high quality). Frames in the WAV's format don't come here.
class FormatChange {
public:
    FormatChange(int sampleRate, int channels) : m_rate(sampleRate), m_channels(channels) {}
    ~FormatChange();
    FormatChange(const FormatChange&) = delete;
    FormatChange& operator=(const FormatChange&) = delete;

    // One decoded frame of another format: samples per channel in left (and right, for two
    // channels), at rate. False when the output fails, or the resampler does.
    bool Write(SampleSink& output, const short* left, const short* right, int samples, int channels,
               int rate);
    // The end of a stretch of the stream, or a frame in the WAV's format next: what the
    // resampler still holds goes out.
    bool EndStretch(SampleSink& output);

    int SampleRate() const { return m_rate; }
    int Channels() const { return m_channels; }
    // What was converted, one line each: "1.0 s of mono at 44100 Hz made stereo".
    std::vector<std::string> Report() const;

private:
    struct Converted {
        int rate = 0;
        int channels = 0;
        std::int64_t samples = 0;
    };

    bool Resample(SampleSink& output, const short* interleaved, std::size_t samples, int rate);
    void Count(int rate, int channels, int samples);

    int m_rate;
    int m_channels;
    soxr* m_resampler = nullptr;
    int m_resamplerRate = 0;
    std::vector<Converted> m_converted;
    std::vector<short> m_interleaved;
    std::vector<short> m_resampled;
    std::vector<unsigned char> m_bytes;
};
