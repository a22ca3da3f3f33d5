/*
 * Builds ID3v2 tags whose picture bytes are repeated false MPEG frames, so a decoder that fails to
 * skip the tag decodes them as audio. MakeId3v2Tag writes the header through MakeId3v2Header, then
 * an APIC frame header, the picture's text fields and copies of FalseMp3Frame cut to fill the
 * frame. With footer, it ends with the header's fields again behind "3DI".
 */
#include "tests/support/Id3Tags.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char kFooterFlag = 0x10;
constexpr std::size_t kFalseFrameSize = 417;

// 28 bits spread over four bytes of 7 bits each, most significant first.
void PutSyncsafe(Bytes& out, std::size_t value) {
    // Shifts 21, 14, 7 and 0 give four bytes: 1000 becomes 00 00 07 68.
    for (int shift = 21; shift >= 0; shift -= 7)
        out.push_back(static_cast<unsigned char>((value >> shift) & 0x7F));
}

void PutBigEndian32(Bytes& out, std::size_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutText(Bytes& out, const char* text) {
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

} // namespace

Bytes FalseMp3Frame() {
    Bytes frame(kFalseFrameSize, 0);
    const unsigned char header[] = {0xFF, 0xFB, 0x90, 0x64};
    std::memcpy(frame.data(), header, sizeof header);
    return frame;
}

Bytes MakeId3v2Header(int majorVersion, std::size_t bodySize, unsigned char flags) {
    Bytes header = {'I', 'D', '3', static_cast<unsigned char>(majorVersion), 0, flags};
    PutSyncsafe(header, bodySize);
    return header;
}

Bytes MakeId3v2Tag(int majorVersion, std::size_t bodySize, bool footer) {
    const unsigned char flags = footer ? kFooterFlag : 0;
    Bytes tag = MakeId3v2Header(majorVersion, bodySize, flags);

    // v2.3 counts a frame's size in plain bytes, v2.4 as a syncsafe integer.
    const std::size_t frameSize = bodySize - kId3FrameHeaderSize;
    tag.insert(tag.end(), {'A', 'P', 'I', 'C'});
    if (majorVersion >= 4)
        PutSyncsafe(tag, frameSize);
    else
        PutBigEndian32(tag, frameSize);
    // Two zero bytes of frame flags.
    tag.insert(tag.end(), {0, 0});
    const std::size_t frameStart = tag.size();
    tag.push_back(0); // text encoding: ISO-8859-1
    PutText(tag, "image/jpeg");
    tag.push_back(3); // picture type: front cover
    PutText(tag, "");
    const Bytes falseFrame = FalseMp3Frame();
    // Pads with whole false frames and a cut last one: 990 less the 14 bytes of text fields leaves
    // 976, two frames of 417 and then 142 bytes.
    while (tag.size() - frameStart < frameSize) {
        const std::size_t take = std::min(falseFrame.size(), frameSize - (tag.size() - frameStart));
        tag.insert(tag.end(), falseFrame.begin(), falseFrame.begin() + static_cast<long>(take));
    }

    if (footer) {
        const Bytes head = MakeId3v2Header(majorVersion, bodySize, flags);
        tag.insert(tag.end(), {'3', 'D', 'I'});
        // Bytes 3 to 9 of the header carry the version, revision, flags and syncsafe size.
        tag.insert(tag.end(), head.begin() + 3, head.end());
    }
    return tag;
}
