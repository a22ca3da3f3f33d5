#pragma once

#include <cstdint>
#include <vector>

#include "converter/MpegFrameHeader.h"

// One part of a stream decoded by a worker process of its own. A decoder that starts inside a
// stream needs the frames before its first kept one: the bit reservoir reaches back into them,
// and the filterbanks' history and the synthesis ring's position come from them.
struct SplitPart {
    std::int64_t from = 0;       // where the worker starts reading: warmupMax frames before
    std::int64_t to = 0;         // where its kept frames end
    std::int64_t firstFrame = 0; // its first kept frame, counted among the stream's audio frames
    std::int64_t frames = 0;     // the frames it keeps; the last part keeps what it finds
    int warmupMin = 0;           // frames it decodes before its first kept one, at least
    int warmupMax = 0;           // and at most, to bring the synthesis ring into step
    // The frames a decode from the stream's start runs through the synthesis ring before this
    // part's first kept frame, modulo the ring's period. An Info frame yields no samples and
    // leaves the ring where it was.
    int ringPhase = 0;
    bool last = false; // reads to the end of the input
};

struct SplitPlan {
    MpegFrameHeader format;
    // How many frames apart the synthesis ring comes back to the same position: it steps once
    // every 32 samples and wraps at 16.
    int ringPeriod = 0;
    std::vector<SplitPart> parts; // empty: the stream is decoded in one piece
};

// Plans up to `parts` parts of at least minFrames audio frames each, over the leading run of
// MPEG-1 Layer III frames of one format that starts at streamStart; what follows that run goes
// to the last part. Free-format streams, other layers and versions and runs too short are not
// split.
SplitPlan PlanSplit(int fd, std::int64_t streamStart, std::int64_t fileSize, int parts,
                    std::int64_t minFrames);
