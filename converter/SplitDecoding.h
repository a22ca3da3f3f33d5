#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/ConverterNotify.h"
#include "converter/PartProtocol.h"
#include "converter/WavOutput.h"

class SplitWorkers;

// Decodes one input in parts at once, each part in a worker process of its own (the decoder
// keeps process-wide state, so threads can't share it), into the WAV written aside, in the bytes
// a decode in one piece writes. The parts' lengths and the frames each shares with the part
// before are checked, and anything amiss leaves the conversion to be done in one piece.
class SplitDecoding {
public:
    enum class Result { Decoded, NotSplit, Failed };

    SplitDecoding(std::FILE* input, std::int64_t fileSize, WavOutput& output,
                  ConverterNotifyProc notify, bool gapless);

    // parts: at most this many; minFrames: the least audio frames a part is worth (0: about a
    // minute of audio).
    Result Run(int parts, std::int64_t minFrames);

    // The parts a decoded input took.
    int Parts() const { return m_parts; }
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }
    // The last percentage reported, below which a redo in one piece must not go.
    int Percent() const { return m_percent; }
    // Why an input that could have been split was decoded in one piece, for the user; empty
    // when there is nothing to say.
    const std::string& Why() const { return m_why; }

private:
    bool Eligible(int parts);
    bool FindStream(std::int64_t& streamStart);
    std::vector<PartJob> Jobs(const SplitPlan& plan, std::int64_t streamStart);
    bool Decode(const std::string& program, const std::vector<PartJob>& jobs,
                std::int64_t streamStart, SplitWorkers& workers);
    bool Verify(const std::vector<PartJob>& jobs, const SplitWorkers& workers);
    void Progress(std::int64_t bytes);

    std::FILE* m_input;
    std::int64_t m_fileSize;
    WavOutput& m_output;
    ConverterNotifyProc m_notify;
    bool m_gapless;
    int m_parts = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_percent = 0;
    std::string m_why;
};
