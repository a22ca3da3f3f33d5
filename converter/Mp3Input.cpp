#include "converter/Mp3Input.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "converter/FrameChain.h"
#include "converter/FrameWalker.h"
#include "converter/Id3v2.h"
#include "converter/MediaContainer.h"
#include "converter/MpegFrameHeader.h"

namespace {

// WAVE format tags of MPEG audio: Layers I and II, and Layer III.
constexpr std::uint32_t kWaveFormatMpeg = 0x0050;
constexpr std::uint32_t kWaveFormatMpegLayer3 = 0x0055;
// "RIFF", the size, "WAVE"; then each chunk: its ID, its size, its data, a pad byte if odd.
constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;

std::uint32_t Le16(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8;
}

std::uint32_t Le32(const unsigned char* at) {
    return Le16(at) | Le16(at + 2) << 16;
}

} // namespace

Mp3Input::Mp3Input(std::FILE* input, std::int64_t fileSize)
    : m_input(input), m_fileSize(fileSize), m_origin(ftello(input)) {}

bool Mp3Input::FindAudio() {
    // A tag says how long it is, and cover pictures are full of false frame headers: no audio is
    // looked for inside one.
    const SkippedTags tags = SkipId3v2Tags(m_input, m_fileSize);
    m_bufferOffset = tags.bytes;
    if (tags.pastTheEnd)
        return false;
    Refill();
    if (!SkipBufferedTags() || IsMediaContainer(m_buffer + m_begin, m_end - m_begin))
        return false;
    const std::ptrdiff_t payload = RiffPayload();
    if (payload < 0)
        return false;
    m_begin += static_cast<std::size_t>(payload);

    const std::int64_t searchEnd = BytesRead() + kSearchLimit;
    for (;;) {
        if (m_end - m_begin < kLookahead && !m_atEnd)
            Refill();
        if (m_begin >= m_end || BytesRead() >= searchEnd)
            return false;
        if (m_buffer[m_begin] == 0xFF &&
            (StartsFrameChain(m_buffer + m_begin, m_end - m_begin, m_atEnd) ||
             StartsInfoFrameBeforeChain()))
            return true;
        ++m_begin;
    }
}

bool Mp3Input::SkipBufferedTags() {
    while (m_end - m_begin >= static_cast<std::size_t>(kId3v2HeaderSize)) {
        unsigned char header[kId3v2HeaderSize];
        std::memcpy(header, m_buffer + m_begin, sizeof header);
        auto left = static_cast<std::size_t>(Id3v2TagSize(header));
        if (left == 0)
            return true;
        while (left > m_end - m_begin) {
            left -= m_end - m_begin;
            m_begin = m_end;
            if (m_atEnd)
                return false;
            Refill();
        }
        m_begin += left;
        if (!m_atEnd)
            Refill();
    }
    return true;
}

// The Info frame of an encoder's tag comes first, and the frame after it may be cut short where
// a file was edited: the chain of frames then starts behind the cut, and the tag frame belongs to
// it when its header agrees with the chain's.
bool Mp3Input::StartsInfoFrameBeforeChain() const {
    const unsigned char* const frame = m_buffer + m_begin;
    const std::size_t size = m_end - m_begin;
    const std::optional<MpegFrameHeader> info =
        size >= kMpegHeaderSize ? ParseMpegFrameHeader(frame) : std::nullopt;
    if (!info || info->FreeFormat() || static_cast<std::size_t>(info->Length()) > size ||
        !IsInfoFrame(frame, info->Length(), *info))
        return false;
    const auto end = static_cast<std::size_t>(info->Length());
    for (std::size_t at = end; at < end + kMaxMpegFrameLength && at + kMpegHeaderSize <= size;
         ++at) {
        const std::optional<MpegFrameHeader> next = ParseMpegFrameHeader(frame + at);
        if (next && next->SameStream(*info) && StartsFrameChain(frame + at, size - at, m_atEnd))
            return true;
    }
    return false;
}

std::span<unsigned char> Mp3Input::NextChunk(std::int64_t end) {
    if (m_end - m_begin < kChunkSize && !m_atEnd)
        Refill();
    const std::size_t size = static_cast<std::size_t>(std::min<std::int64_t>(
        std::min(kChunkSize, m_end - m_begin), std::max<std::int64_t>(end - BytesRead(), 0)));
    const std::span<unsigned char> chunk(m_buffer + m_begin, size);
    m_begin += size;
    return chunk;
}

void Mp3Input::Refill() {
    const std::size_t kept = m_end - m_begin;
    std::memmove(m_buffer, m_buffer + m_begin, kept);
    m_bufferOffset += static_cast<std::int64_t>(m_begin);
    m_begin = 0;
    m_end = kept;
    // A short read is the end of the input; a read error ends it the same way.
    const std::size_t wanted = kBufferSize - m_end;
    const std::size_t got = std::fread(m_buffer + m_end, 1, wanted, m_input);
    m_end += got;
    m_atEnd = got < wanted;
}

std::ptrdiff_t Mp3Input::RiffPayload() const {
    const unsigned char* const head = m_buffer + m_begin;
    const std::size_t held = m_end - m_begin;
    if (held < kRiffHeaderSize || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return 0;
    bool mpeg = true;
    for (std::size_t at = kRiffHeaderSize; at + kChunkHeaderSize <= held;) {
        const unsigned char* chunk = head + at;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && at + kChunkHeaderSize + 2 <= held) {
            const std::uint32_t tag = Le16(chunk + kChunkHeaderSize);
            mpeg = tag == kWaveFormatMpeg || tag == kWaveFormatMpegLayer3;
        }
        if (std::memcmp(chunk, "data", 4) == 0)
            return mpeg ? static_cast<std::ptrdiff_t>(at + kChunkHeaderSize) : -1;
        const std::uint32_t size = Le32(chunk + 4);
        at += kChunkHeaderSize + size + (size & 1);
    }
    // The data chunk lies beyond the buffer: the search finds MPEG audio there on its own.
    return mpeg ? 0 : -1;
}
