#pragma once

#include <cstdint>
#include <cstdio>

#include "converter/ConverterNotify.h"
#include "converter/WavOutput.h"

// Decodes one input in parts at once, each part in a worker process of its own (the decoder
// keeps process-wide state, so threads can't share it), into the output written aside. Each part
// starts a few frames early so that its decoder's state matches one that decoded everything
// before it; the parts' sample counts and the frame each repeats of the part before are checked,
// and anything amiss leaves the conversion to be done in one piece.
class SplitDecoding {
public:
    enum class Result { Decoded, NotSplit, Failed };

    // mp3Path names the open input for the workers.
    SplitDecoding(const char* mp3Path, std::FILE* input, std::int64_t fileSize, WavOutput& output,
                  ConverterNotifyProc notify, bool gapless);

    // parts: at most this many; minFrames: the least audio frames a part is worth.
    Result Run(int parts, std::int64_t minFrames);

    // The parts a decoded input took.
    int Parts() const { return m_parts; }
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }
    // The last percentage reported, below which a redo in one piece must not go.
    int Percent() const { return m_percent; }

private:
    const char* m_mp3Path;
    std::FILE* m_input;
    std::int64_t m_fileSize;
    WavOutput& m_output;
    ConverterNotifyProc m_notify;
    bool m_gapless;
    int m_parts = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_percent = 0;
};
