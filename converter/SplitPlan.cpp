#include "converter/SplitPlan.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>

#include <unistd.h>

#include "converter/FrameChain.h"
#include "converter/FrameWalker.h"
#include "converter/StreamSurvey.h"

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

// Frames a plan keeps in view behind the one it walks: a part's check and warm-up frames and those
// whose main data makes its reservoir. 255 bytes of reservoir reach back two dozen frames of
// 8 kbit/s MPEG-2 at 24 kHz, which hold 11 bytes of main data each.
constexpr int kRecentFrames = 64;

struct Frame {
    std::int64_t offset = 0;
    int mainData = 0; // bytes of main data it holds: what follows its side information
    int backstep = 0; // where its own main data begins, that many bytes before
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

// Walks the leading run of a stream's audio frames over which a decode from the start is known,
// as the decoder takes them in: an Info frame first is skipped whole; the first audio frame is
// decoded only when its main data starts in itself; every later frame finds in the decoder's
// buffer the main data of the frame before, and the reservoir that frame was given when it was
// whole: a frame that reaches back further is decoded from stale bytes, into a number of samples
// nobody can tell in advance, and ends the run.
class RunWalk {
public:
    RunWalk(int fd, std::int64_t streamStart, std::int64_t fileSize)
        : m_start(streamStart), m_end(streamStart), m_fileSize(fileSize) {
        unsigned char bytes[kMpegHeaderSize];
        const std::optional<MpegFrameHeader> header =
            pread(fd, bytes, sizeof bytes, streamStart) == sizeof bytes
                ? ParseMpegFrameHeader(bytes)
                : std::nullopt;
        if (!header || header->layer != 3)
            return;
        m_format = *header;
        m_freeLength = FreeLengthAt(fd, streamStart, m_format);
        if (!m_format.FreeFormat() || m_freeLength > 0)
            m_walker = std::make_unique<FrameWalker>(fd, streamStart, fileSize, m_freeLength);
    }

    // The run's next frame; false at its end, where Stop() says why if the stream goes on.
    bool Next(Frame& frame) {
        std::int64_t offset = 0;
        MpegFrameHeader header;
        int length = 0;
        unsigned char bytes[64];
        for (;;) {
            if (!m_walker || m_stop != nullptr || !m_walker->Next(offset, header, length)) {
                if (m_stop == nullptr && m_end + kTrailingBytes < m_fileSize)
                    m_stop = "loses its frames' sequence";
                return false;
            }
            const int size = std::min(length, static_cast<int>(sizeof bytes));
            if (!SameFormat(header, m_format) || !m_walker->Read(offset, bytes, size)) {
                m_stop = "changes format";
                return false;
            }
            if (offset != m_start || !IsInfoFrame(bytes, size, header))
                break;
            m_start = m_end = offset + length;
        }
        frame = {offset, length - header.MainDataStart(), MainDataBegin(bytes, header)};
        if (m_frames == 0) {
            m_firstFrameSilent = frame.backstep > 0;
            m_previousWhole = !m_firstFrameSilent;
        } else if (frame.backstep > m_previous.mainData &&
                   !(m_previousWhole &&
                     frame.backstep <= m_previous.mainData + m_previous.backstep)) {
            m_stop = "has a frame whose bit reservoir is missing";
            return false;
        } else {
            m_previousWhole = true;
        }
        m_previous = frame;
        m_end = offset + length;
        ++m_frames;
        return true;
    }

    const MpegFrameHeader& Format() const { return m_format; }
    int FreeLength() const { return m_freeLength; }
    bool FirstFrameSilent() const { return m_firstFrameSilent; }
    std::int64_t Frames() const { return m_frames; }
    std::int64_t Bytes() const { return m_end - m_start; }
    std::int64_t Start() const { return m_start; }
    const char* Stop() const { return m_stop; }

    // The samples per channel a decode from the start writes before the run's frame-th frame.
    std::int64_t SamplesBefore(std::int64_t frame) const {
        return frame == 0
                   ? 0
                   : frame * m_format.Samples() - (m_firstFrameSilent ? m_format.Samples() : 0);
    }

private:
    // Tags and stray bytes after the last frame do not make a stream that stops early.
    static constexpr std::int64_t kTrailingBytes = 4096;

    std::int64_t m_start;
    std::int64_t m_end;
    std::int64_t m_fileSize;
    MpegFrameHeader m_format;
    int m_freeLength = 0;
    std::unique_ptr<FrameWalker> m_walker;
    Frame m_previous;
    bool m_previousWhole = false;
    bool m_firstFrameSilent = false;
    std::int64_t m_frames = 0;
    const char* m_stop = nullptr;
};

using Recent = std::array<Frame, kRecentFrames>;

const Frame& At(const Recent& recent, std::int64_t frame) {
    return recent[static_cast<std::size_t>(frame % kRecentFrames)];
}

// Where a part's worker starts: the check and warm-up frames before its first kept one, the
// frames whose main data makes the reservoir before those, and the primer. False when that
// reaches back further than the frames in view.
bool PlaceWorkerStart(const RunWalk& run, const Recent& recent, std::int64_t firstKept,
                      SplitPart& part) {
    const int granulesPerFrame = run.Format().Samples() / kGranuleSamples;
    part.warmFrames = (kSettleGranules + granulesPerFrame - 1) / granulesPerFrame;
    part.checkFrames = kCheckFrames;
    const std::int64_t decodeFrom = firstKept - part.checkFrames - part.warmFrames;
    part.decodeFrom = At(recent, decodeFrom).offset;
    std::int64_t reservoirFrom = decodeFrom;
    for (int gathered = 0; gathered < At(recent, decodeFrom).backstep;) {
        if (reservoirFrom == 0 || firstKept - reservoirFrom >= kRecentFrames)
            return false;
        gathered += At(recent, --reservoirFrom).mainData;
    }
    part.reservoirFrom = At(recent, reservoirFrom).offset;
    // Silent frames move the ring as real ones do: as many as put it where the frames one piece
    // decodes before decodeFrom put it, and at least one, since the decoder's first frame can't
    // take a reservoir.
    const int period = kRingGranules / granulesPerFrame;
    const std::int64_t framesBefore = run.SamplesBefore(decodeFrom) / run.Format().Samples();
    part.primerFrames = static_cast<int>(((framesBefore - 1) % period + period) % period) + 1;
    return true;
}

std::string Refusal(const char* what, const RunWalk& run, std::int64_t frames) {
    char text[160];
    std::snprintf(text, sizeof text, "the stream %s after %.1f s", what,
                  static_cast<double>(run.SamplesBefore(frames)) / run.Format().sampleRate);
    return text;
}

} // namespace

SplitPlan PlanSplit(int fd, std::int64_t streamStart, std::int64_t fileSize, int parts,
                    std::int64_t minFrames) {
    SplitPlan plan;
    if (parts < 2)
        return plan;
    // The run is walked twice, first for its length, so that nothing grows with the input.
    RunWalk counting(fd, streamStart, fileSize);
    for (Frame frame; counting.Next(frame);) {
    }
    plan.format = counting.Format();
    const std::int64_t frames = counting.Frames();
    if (frames == 0)
        return plan;
    // About a minute of audio, unless asked otherwise: shorter parts would spend more of their
    // time on starting a process than they save.
    if (minFrames <= 0)
        minFrames = 60 * plan.format.sampleRate / plan.format.Samples();
    const std::int64_t partFrames = std::max(minFrames, kMinPartFrames);
    parts = static_cast<int>(std::min<std::int64_t>(parts, frames / partFrames));
    // The last part decodes what follows the run as it comes, which a change of format would
    // need converted: such a stream is decoded in one piece.
    if (parts >= 2 && counting.Stop() != nullptr &&
        SurveyStream(fd, streamStart, fileSize).size() > 1) {
        plan.refusal = Refusal("changes format", counting, frames);
        return plan;
    }
    if (parts < 2) {
        // A stream that would split but for what stops its run should say so.
        const std::int64_t average = counting.Bytes() / frames;
        if (counting.Stop() != nullptr &&
            (fileSize - counting.Start()) / std::max<std::int64_t>(average, 1) >= 2 * partFrames)
            plan.refusal = Refusal(counting.Stop(), counting, frames);
        return plan;
    }

    const std::int64_t perPart = frames / parts;
    RunWalk run(fd, streamStart, fileSize);
    Recent recent;
    std::vector<SplitPart> planned;
    Frame frame;
    for (std::int64_t index = 0; static_cast<int>(planned.size()) < parts && run.Next(frame);
         ++index) {
        if (index % perPart == 0) {
            SplitPart part;
            part.freeLength = run.FreeLength();
            part.samplesBefore = run.SamplesBefore(index);
            part.last = static_cast<int>(planned.size()) == parts - 1;
            if (index == 0)
                part.reservoirFrom = part.decodeFrom = streamStart;
            else if (!PlaceWorkerStart(run, recent, index, part))
                return plan;
            if (!planned.empty()) {
                planned.back().decodeTo = frame.offset;
                planned.back().keptSamples = part.samplesBefore - planned.back().samplesBefore;
            }
            planned.push_back(part);
        }
        recent[static_cast<std::size_t>(index % kRecentFrames)] = frame;
    }
    if (static_cast<int>(planned.size()) == parts)
        plan.parts = std::move(planned);
    return plan;
}
