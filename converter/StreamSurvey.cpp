/*
 * Divides an MPEG stream into stretches of one format, each holding its offset, rate, channels and
 * samples per channel. It walks frame headers forward from the stream's start through a read
 * window. A frame of the current format extends the last stretch, and a frame of another format
 * opens a new stretch only when a run of such frames follows. Any other byte is skipped one at a
 * time.
 */
#include "converter/StreamSurvey.h"

#include <algorithm>
#include <optional>

#include <unistd.h>

#include "converter/FrameChain.h"
#include "converter/MpegFrameHeader.h"

namespace {

bool SameFormat(const MpegFrameHeader& a, const MpegFrameHeader& b) {
    return a.SameStream(b) && a.channels == b.channels;
}

// Reads the file through a window that moves forward, so that each byte is read about once.
class Window {
public:
    Window(int fd, std::int64_t fileSize) : m_fd(fd), m_fileSize(fileSize) {}

    // The bytes from offset on, at least `wanted` of them unless the file ends first.
    const unsigned char* At(std::int64_t offset, std::size_t wanted, std::size_t& size) {
        // Refills from offset when the asked range isn't all buffered; a failed read leaves the
        // window empty.
        if (offset < m_start || offset + static_cast<std::int64_t>(wanted) > m_start + m_size) {
            const ssize_t got = pread(m_fd, m_bytes, sizeof m_bytes, offset);
            m_start = offset;
            m_size = got > 0 ? got : 0;
        }
        size = static_cast<std::size_t>(m_start + m_size - offset);
        return m_bytes + (offset - m_start);
    }
    bool AtEnd(std::int64_t offset, std::size_t size) const {
        return offset + static_cast<std::int64_t>(size) >= m_fileSize;
    }

private:
    int m_fd;
    std::int64_t m_fileSize;
    std::int64_t m_start = -1;
    std::int64_t m_size = 0;
    unsigned char m_bytes[2 * kChainLookahead];
};

// Whether a run of frames of one format, channel count included, starts at data.
bool StartsRunOfFormat(const unsigned char* data, std::size_t size, bool atEnd) {
    if (!StartsFrameChain(data, size, atEnd))
        return false;
    const MpegFrameHeader first = *ParseMpegFrameHeader(data);
    std::size_t at = 0;
    // Stops at the bytes' end, so a short tail can pass with fewer than kChainFrames headers.
    for (int frames = 0; frames < kChainFrames && at + kMpegHeaderSize <= size; ++frames) {
        const std::optional<MpegFrameHeader> header = ParseMpegFrameHeader(data + at);
        if (!header || !SameFormat(*header, first))
            return false;
        at += static_cast<std::size_t>(header->Length());
    }
    return true;
}

} // namespace

std::vector<StreamStretch> SurveyStream(int fd, std::int64_t streamStart, std::int64_t fileSize) {
    Window window(fd, fileSize);
    std::size_t size = 0;
    const unsigned char* bytes = window.At(streamStart, kMpegHeaderSize, size);
    std::optional<MpegFrameHeader> current =
        size >= kMpegHeaderSize ? ParseMpegFrameHeader(bytes) : std::nullopt;
    if (!current)
        return {};
    std::vector<StreamStretch> stretches{{streamStart, current->sampleRate, current->channels, 0}};
    // A free-format header gives no frame length, so such a stream is one stretch with no samples
    // counted.
    if (current->FreeFormat())
        return stretches;
    for (std::int64_t at = streamStart; at < fileSize;) {
        bytes = window.At(at, kChainLookahead, size);
        const std::optional<MpegFrameHeader> header =
            size >= kMpegHeaderSize ? ParseMpegFrameHeader(bytes) : std::nullopt;
        const bool frame =
            header && !header->FreeFormat() && static_cast<std::size_t>(header->Length()) <= size;
        if (frame && SameFormat(*header, *current)) {
            stretches.back().samples += header->Samples();
            at += header->Length();
            continue;
        }
        // A lone header of another format is not enough to open a stretch; a chain of that format
        // must follow.
        if (frame && StartsRunOfFormat(bytes, size, window.AtEnd(at, size))) {
            current = header;
            stretches.push_back({at, header->sampleRate, header->channels, header->Samples()});
            at += header->Length();
            continue;
        }
        // Bytes between frames: damage, or a tag between two joined files.
        ++at;
    }
    return stretches;
}

const StreamStretch& LongestStretch(const std::vector<StreamStretch>& stretches) {
    // Compares seconds, so 441,000 samples at 44,100 Hz (10 s) beat 384,000 at 48,000 Hz (8 s).
    // stretches must not be empty, and on a tie the first stretch wins.
    return *std::max_element(stretches.begin(), stretches.end(),
                             [](const StreamStretch& a, const StreamStretch& b) {
                                 return static_cast<double>(a.samples) / a.sampleRate <
                                        static_cast<double>(b.samples) / b.sampleRate;
                             });
}
