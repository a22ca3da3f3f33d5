#include "converter/SplitPlan.h"

#include <algorithm>
#include <cstdio>

#include "converter/FrameChain.h"
#include "converter/FrameWalker.h"

#include <unistd.h>

namespace {

// A Layer III granule is 576 samples per channel, and the synthesis ring steps once every 32 of
// them over 16 positions: 18 steps a granule, so the ring comes back after 8 granules.
constexpr int kGranuleSamples = 576;
constexpr int kRingGranules = 8;

// Granules a decoder started on silence needs before it decodes as one that started at the
// stream's start: one fills the IMDCT's overlap, the next replaces the synthesis filterbank's
// 16 steps of history; a third is spare.
constexpr int kSettleGranules = 3;
// Frames each part decodes that the part before kept too, for the parent to compare.
constexpr int kCheckFrames = 2;
// The least frames a part keeps: its check frames and the first part's encoder delay (up to
// 4,624 samples) must fit in the part before.
constexpr std::int64_t kMinPartFrames = 16;

struct Frame {
    std::int64_t offset = 0;
    int mainData = 0; // bytes of main data it holds: what follows its side information
    int backstep = 0; // where its own main data begins, that many bytes before
};

// The leading run of a stream's audio frames over which a decode from the start is known.
struct Run {
    MpegFrameHeader format;
    int freeLength = 0;
    std::int64_t start = 0;        // the first audio frame, behind an Info frame
    std::int64_t end = 0;          // where the run stops
    bool firstFrameSilent = false; // the first frame reaches back, so the decoder skips it
    std::vector<Frame> frames;
    const char* stop = nullptr; // why it stops before the stream ends, if it does
};

bool SameFormat(const MpegFrameHeader& a, const MpegFrameHeader& b) {
    return a.SameStream(b) && a.channels == b.channels;
}

int FreeLengthAt(int fd, std::int64_t offset, const MpegFrameHeader& header) {
    if (!header.FreeFormat())
        return 0;
    unsigned char bytes[kMaxMpegFrameLength + kMpegHeaderSize];
    const ssize_t got = pread(fd, bytes, sizeof bytes, offset);
    return got > 0 ? FreeFormatLength(bytes, static_cast<std::size_t>(got), header) : 0;
}

// Walks the stream's frames as the decoder takes them in: an Info frame first is skipped whole;
// the first audio frame is decoded only when its main data starts in itself; every later frame
// finds in the decoder's buffer the main data of the frame before, and of the reservoir that
// frame was given when it was whole: a frame that reaches back further is decoded from stale
// bytes, into a number of samples nobody can tell in advance.
Run WalkRun(int fd, std::int64_t streamStart, std::int64_t fileSize) {
    Run run;
    unsigned char first[kMpegHeaderSize];
    {
        FrameWalker reader(fd, streamStart, fileSize);
        const std::optional<MpegFrameHeader> header =
            reader.Read(streamStart, first, kMpegHeaderSize) ? ParseMpegFrameHeader(first)
                                                             : std::nullopt;
        if (!header || header->layer != 3)
            return run;
        run.format = *header;
    }
    run.freeLength = FreeLengthAt(fd, streamStart, run.format);
    run.start = run.end = streamStart;
    FrameWalker walker(fd, streamStart, fileSize, run.freeLength);
    std::int64_t offset = 0;
    MpegFrameHeader header;
    int length = 0;
    bool previousWhole = false;
    while (walker.Next(offset, header, length)) {
        unsigned char bytes[64];
        const int size = std::min(length, static_cast<int>(sizeof bytes));
        if (!SameFormat(header, run.format) || !walker.Read(offset, bytes, size)) {
            run.stop = "changes format";
            break;
        }
        if (offset == streamStart && IsInfoFrame(bytes, size, header)) {
            run.start = run.end = offset + length;
            continue;
        }
        const Frame frame{offset, length - header.MainDataStart(), MainDataBegin(bytes, header)};
        if (run.frames.empty()) {
            run.firstFrameSilent = frame.backstep > 0;
            previousWhole = !run.firstFrameSilent;
        } else {
            const Frame& previous = run.frames.back();
            const bool whole = frame.backstep <= previous.mainData ||
                               (previousWhole && frame.backstep <= previous.mainData +
                                                                       previous.backstep);
            if (!whole) {
                run.stop = "has a frame whose bit reservoir is missing";
                break;
            }
            previousWhole = true;
        }
        run.frames.push_back(frame);
        run.end = offset + length;
    }
    if (run.stop == nullptr && run.end + 4096 < fileSize)
        run.stop = "loses its frames' sequence";
    return run;
}

// The frames a part's decoder takes before its first kept one that a decode from the start
// took too: the first part starts at the stream itself.
void PlaceWorkerStart(const Run& run, std::int64_t firstKept, SplitPart& part) {
    const int granulesPerFrame = run.format.Samples() / kGranuleSamples;
    part.warmFrames = (kSettleGranules + granulesPerFrame - 1) / granulesPerFrame;
    part.checkFrames = kCheckFrames;
    const std::int64_t decodeFrom = firstKept - part.checkFrames - part.warmFrames;
    const Frame& start = run.frames[static_cast<std::size_t>(decodeFrom)];
    part.decodeFrom = start.offset;
    std::int64_t reservoirFrom = decodeFrom;
    for (int gathered = 0; gathered < start.backstep && reservoirFrom > 0;)
        gathered += run.frames[static_cast<std::size_t>(--reservoirFrom)].mainData;
    part.reservoirFrom = run.frames[static_cast<std::size_t>(reservoirFrom)].offset;
    // Silent frames move the ring as real ones do: as many as put it where the granules one
    // piece decodes before decodeFrom put it, and at least one, since the decoder's first frame
    // can't take a reservoir.
    const std::int64_t granulesBefore = (decodeFrom * run.format.Samples() -
                                         (run.firstFrameSilent ? run.format.Samples() : 0)) /
                                        kGranuleSamples;
    const int period = kRingGranules / granulesPerFrame;
    const std::int64_t framesBefore = granulesBefore / granulesPerFrame;
    part.primerFrames = static_cast<int>(((framesBefore - 1) % period + period) % period) + 1;
}

std::int64_t SamplesBefore(const Run& run, std::int64_t frame) {
    if (frame == 0)
        return 0;
    return frame * run.format.Samples() - (run.firstFrameSilent ? run.format.Samples() : 0);
}

} // namespace

SplitPlan PlanSplit(int fd, std::int64_t streamStart, std::int64_t fileSize, int parts,
                    std::int64_t minFrames) {
    SplitPlan plan;
    if (parts < 2)
        return plan;
    const Run run = WalkRun(fd, streamStart, fileSize);
    plan.format = run.format;
    if (run.frames.empty() || (run.format.FreeFormat() && run.freeLength == 0))
        return plan;
    // About a minute of audio, unless asked otherwise: shorter parts would spend more of their
    // time on starting a process than they save.
    if (minFrames <= 0)
        minFrames = 60 * run.format.sampleRate / run.format.Samples();
    const auto frames = static_cast<std::int64_t>(run.frames.size());
    parts = static_cast<int>(
        std::min<std::int64_t>(parts, frames / std::max(minFrames, kMinPartFrames)));
    if (parts < 2) {
        // A stream that would split but for what stops its run should say so.
        const std::int64_t wanted = 2 * std::max(minFrames, kMinPartFrames);
        const std::int64_t average = (run.end - run.start) / std::max<std::int64_t>(frames, 1);
        if (run.stop != nullptr && (fileSize - run.start) / std::max<std::int64_t>(average, 1) >=
                                       wanted) {
            char text[160];
            std::snprintf(text, sizeof text, "the stream %s after %.1f s", run.stop,
                          static_cast<double>(SamplesBefore(run, frames)) /
                              run.format.sampleRate);
            plan.refusal = text;
        }
        return plan;
    }

    const std::int64_t perPart = frames / parts;
    for (int i = 0; i < parts; ++i) {
        SplitPart part;
        const std::int64_t firstKept = i * perPart;
        part.last = i == parts - 1;
        part.freeLength = run.freeLength;
        part.samplesBefore = SamplesBefore(run, firstKept);
        if (i == 0)
            part.reservoirFrom = part.decodeFrom = streamStart;
        else
            PlaceWorkerStart(run, firstKept, part);
        if (!part.last) {
            const std::int64_t next = firstKept + perPart;
            part.decodeTo = run.frames[static_cast<std::size_t>(next)].offset;
            part.keptSamples = SamplesBefore(run, next) - part.samplesBefore;
        }
        plan.parts.push_back(part);
    }
    return plan;
}
