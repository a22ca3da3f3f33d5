#include "converter/FrameChain.h"

#include <cstring>
#include <optional>

#include "converter/MpegFrameHeader.h"

int FreeFormatLength(const unsigned char* data, std::size_t size, const MpegFrameHeader& first) {
    // The shortest free-format frame still holds a header and its side information.
    constexpr std::size_t kShortest = 21;
    const std::size_t end =
        size < kMaxMpegFrameLength + kMpegHeaderSize ? size : kMaxMpegFrameLength + kMpegHeaderSize;
    for (std::size_t at = kShortest; at + kMpegHeaderSize <= end; ++at) {
        const std::optional<MpegFrameHeader> next = ParseMpegFrameHeader(data + at);
        if (next && next->SameStream(first))
            return static_cast<int>(at) - (first.padded ? first.SlotBytes() : 0);
    }
    return 0;
}

namespace {

// The tags that end a file: ID3v1, APEv2 (or v1) and Lyrics3, which a tag of 128 bytes follows.
bool TrailingTagAt(const unsigned char* data, std::size_t size) {
    const auto starts = [&](const char* magic) {
        const std::size_t length = std::strlen(magic);
        return size >= length && std::memcmp(data, magic, length) == 0;
    };
    return starts("TAG") || starts("APETAGEX") || starts("LYRICSBEGIN");
}

} // namespace

bool StartsFrameChain(const unsigned char* data, std::size_t size, bool atEnd) {
    if (size < kMpegHeaderSize)
        return false;
    const std::optional<MpegFrameHeader> first = ParseMpegFrameHeader(data);
    if (!first)
        return false;
    // The decoder can't tell where a free-format Layer I frame ends. A free-format header says
    // nothing of its length, so any two alike a little apart make a frame: a chain of them asks
    // twice the evidence.
    if (first->FreeFormat() && first->layer == 1)
        return false;
    const int freeLength = first->FreeFormat() ? FreeFormatLength(data, size, *first) : 0;
    if (first->FreeFormat() && freeLength == 0)
        return false;
    const int chainFrames = first->FreeFormat() ? 2 * kChainFrames : kChainFrames;

    std::size_t at = 0;
    for (int frames = 0; frames < chainFrames; ++frames) {
        if (atEnd && frames > 0 && (at == size || TrailingTagAt(data + at, size - at)))
            return true;
        if (at + kMpegHeaderSize > size)
            // Stray bytes after two whole frames, or a last frame cut short, still end a stream
            // that was consistent up to them.
            return atEnd && frames > 1;
        const std::optional<MpegFrameHeader> header = ParseMpegFrameHeader(data + at);
        if (!header || !header->SameStream(*first))
            return false;
        const int padding = header->padded ? header->SlotBytes() : 0;
        at += static_cast<std::size_t>(header->FreeFormat() ? freeLength + padding
                                                            : header->Length());
        if (at > size)
            return atEnd && frames > 1;
    }
    return true;
}
