#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "converter/MpegFrameHeader.h"

// One part of a stream, decoded by a worker process of its own into the bytes a decode from the
// stream's start writes for the same frames. A decoder started inside a stream lacks three things
// that one started at its start has there: the bit reservoir (main data of the frames before),
// the filterbanks' history and the synthesis ring's position. The worker's decoder gets primer
// frames first, silent frames of the stream's own format whose number puts the ring where it
// belongs and the last of which carries the reservoir; then a few real frames settle the
// filterbanks; the frames after those are the ones the part before decoded last, which the
// parent compares; then come the part's own.
struct SplitPart {
    std::int64_t reservoirFrom = 0; // the first frame whose main data the reservoir may take
    std::int64_t decodeFrom = 0;    // the first real frame the decoder gets
    std::int64_t decodeTo = 0;      // the end of the last kept frame; the last part reads on
    bool last = false;
    int freeLength = 0;   // a free-format stream's frame length without padding, else 0
    int primerFrames = 0; // 0 for the first part, which starts where the stream does
    int warmFrames = 0;
    int checkFrames = 0;
    std::int64_t samplesBefore = 0; // per channel, what one piece decodes before the kept frames
    std::int64_t keptSamples = 0;   // per channel; the last part keeps what it finds
};

struct SplitPlan {
    MpegFrameHeader format;
    std::vector<SplitPart> parts; // empty: the stream is decoded in one piece
    // Why a stream long enough to split is not: said to the user, since they asked for parts.
    std::string refusal;
};

// Plans up to `parts` parts of at least minFrames frames each (0: about a minute of audio) over
// the Layer III stream that starts at streamStart. Cuts fall only within its leading run of
// frames of one format whose reservoir a decode from the start has whole, since only there is
// what one piece decodes before a cut known; what follows the run goes to the last part.
SplitPlan PlanSplit(int fd, std::int64_t streamStart, std::int64_t fileSize, int parts,
                    std::int64_t minFrames);
