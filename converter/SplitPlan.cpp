#include "converter/SplitPlan.h"

#include <algorithm>
#include <array>

#include "converter/FrameWalker.h"

namespace {

// How far back a frame's main data may begin: 9 bits of main_data_begin in MPEG-1, 8 in MPEG-2.
int MaxBackstep(const MpegFrameHeader& format) {
    return format.version == 1 ? 511 : 255;
}

// Frames a part may reach back for its warm-up: enough for the longest reservoir chain, at the
// lowest rate a stream has (8 kbit/s MPEG-2 frames hold a dozen bytes of main data).
constexpr int kMaxWarmup = 64;

// The frame before the first kept one, whose output the parent compares with the previous
// part's, comes out right only when it and the two before it were decoded from their own main
// data: the IMDCT's overlap and the synthesis filterbank's history reach back that far.
constexpr int kSettlingFrames = 3;

struct Recent {
    std::int64_t offset = 0;
    int mainData = 0;
};

bool SameFormat(const MpegFrameHeader& a, const MpegFrameHeader& b) {
    return a.SameStream(b) && a.channels == b.channels;
}

// The stream's first frame and, when it is an Info frame, whether the audio starts behind it.
// Only MPEG-1 Layer III streams split: an MPEG-2 decoder started inside a stream hands out its
// first frames in a pattern that a short trial decode does not predict, so its parts would fail
// their checks and the work would be done twice.
bool FirstFrame(FrameWalker& walker, MpegFrameHeader& format, bool& info) {
    std::int64_t offset = 0;
    if (!walker.Next(offset, format) || format.layer != 3 || format.version != 1)
        return false;
    unsigned char bytes[64];
    const int size = std::min(format.Length(), static_cast<int>(sizeof bytes));
    info = walker.Read(offset, bytes, size) && IsInfoFrame(bytes, size, format);
    return true;
}

std::int64_t CountUniformFrames(int fd, std::int64_t streamStart, std::int64_t fileSize,
                                const MpegFrameHeader& format, bool info) {
    FrameWalker walker(fd, streamStart, fileSize);
    std::int64_t offset = 0;
    MpegFrameHeader header;
    std::int64_t frames = 0;
    while (walker.Next(offset, header) && SameFormat(header, format))
        ++frames;
    return info ? frames - 1 : frames;
}

} // namespace

SplitPlan PlanSplit(int fd, std::int64_t streamStart, std::int64_t fileSize, int parts,
                    std::int64_t minFrames) {
    SplitPlan plan;
    bool info = false;
    {
        FrameWalker walker(fd, streamStart, fileSize);
        if (parts < 2 || !FirstFrame(walker, plan.format, info))
            return plan;
    }
    const std::int64_t frames = CountUniformFrames(fd, streamStart, fileSize, plan.format, info);
    // About a minute of audio, unless asked otherwise: shorter parts would spend more of their
    // time on the warm-up and the start of a process than they save.
    if (minFrames <= 0)
        minFrames = 60 * plan.format.sampleRate / plan.format.Samples();
    parts = static_cast<int>(
        std::min<std::int64_t>(parts, frames / std::max<std::int64_t>(minFrames, 1)));
    if (parts < 2)
        return plan;
    plan.ringPeriod = plan.format.version == 1 ? 4 : 8;
    const std::int64_t perPart = frames / parts;

    FrameWalker walker(fd, streamStart, fileSize);
    std::array<Recent, kMaxWarmup> recent{};
    std::int64_t offset = 0;
    MpegFrameHeader header;
    if (info && !walker.Next(offset, header))
        return {};
    std::vector<SplitPart> planned;
    planned.push_back({streamStart, 0, 0, perPart, 0, 0, 0, false});
    for (std::int64_t frame = 0; walker.Next(offset, header); ++frame) {
        if (frame > 0 && frame % perPart == 0 && frame / perPart < parts) {
            // Back from the settling frames until the main data before them covers the
            // furthest a frame's main data can begin; and one more frame, the decoder's first,
            // which has no reservoir at all.
            int covered = 0;
            int needed = 0;
            while (covered < MaxBackstep(plan.format) && kSettlingFrames + needed < frame &&
                   needed < kMaxWarmup) {
                ++needed;
                covered += recent[static_cast<std::size_t>((frame - kSettlingFrames - needed) %
                                                           kMaxWarmup)]
                               .mainData;
            }
            const int warmupMin = kSettlingFrames + needed + 1;
            const int warmupMax = warmupMin + plan.ringPeriod - 1;
            if (covered < MaxBackstep(plan.format) || warmupMax >= kMaxWarmup || warmupMax >= frame)
                return {};
            planned.back().to = offset;
            const bool last = frame / perPart == parts - 1;
            planned.push_back(
                {recent[static_cast<std::size_t>((frame - warmupMax) % kMaxWarmup)].offset,
                 last ? fileSize : 0, frame, last ? 0 : perPart, warmupMin, warmupMax,
                 static_cast<int>(frame % plan.ringPeriod), last});
            if (last)
                break;
        }
        recent[static_cast<std::size_t>(frame % kMaxWarmup)] = {offset, header.Length() -
                                                                            header.MainDataStart()};
    }
    plan.parts = std::move(planned);
    return plan;
}
