#pragma once

#include <cstdint>
#include <vector>

// A stretch of an MPEG stream in one format: files joined end to end (a mono one and a stereo
// one, 44.1 kHz and 48 kHz) make a stream of several.
struct StreamStretch {
    std::int64_t offset = 0; // its first frame
    int sampleRate = 0;
    int channels = 0;
    std::int64_t samples = 0; // per channel, as its frames' headers count them
};

// The stretches of the stream that starts at streamStart, by its frames' headers, passing over
// bytes between frames. A stretch begins where a run of frames of another version, layer, rate
// or channel count begins; a stray header of another format is no stretch. A free-format stream
// is taken as one stretch.
std::vector<StreamStretch> SurveyStream(int fd, std::int64_t streamStart, std::int64_t fileSize);

// The stretch that lasts longest, whose format a WAV of the whole stream takes.
const StreamStretch& LongestStretch(const std::vector<StreamStretch>& stretches);
