#include "cli/FileKind.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include <sys/stat.h>

#include "cli/Outcome.h"
#include "converter/Id3v2.h"

namespace {

using namespace std::string_view_literals;
using Head = std::span<const unsigned char>;

// Written so that an offset read from the file can't overflow the sum.
bool Holds(Head head, std::size_t offset, std::size_t count) {
    return offset <= head.size() && count <= head.size() - offset;
}

bool HasAt(Head head, std::size_t offset, std::string_view magic) {
    return Holds(head, offset, magic.size()) &&
           std::equal(magic.begin(), magic.end(),
                      head.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char m, unsigned char b) { return static_cast<unsigned char>(m) == b; });
}

std::uint16_t ReadLe16(Head head, std::size_t offset) {
    assert(Holds(head, offset, 2));
    return static_cast<std::uint16_t>(head[offset] | head[offset + 1] << 8);
}

std::uint32_t ReadLe32(Head head, std::size_t offset) {
    assert(Holds(head, offset, 4));
    return std::uint32_t{head[offset]} | std::uint32_t{head[offset + 1]} << 8 |
           std::uint32_t{head[offset + 2]} << 16 | std::uint32_t{head[offset + 3]} << 24;
}

struct Signature {
    std::string_view magic;
    const char* kind;
};

// Kinds told by their first bytes alone.
constexpr Signature kSignatures[] = {
    {"fLaC"sv, "a FLAC file"},
    {"\x1A\x45\xDF\xA3"sv, "a Matroska or WebM file"},
    {"\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv, "a Windows Media (ASF) file"},
    {"%PDF-"sv, "a PDF document"},
    {"\x89PNG\r\n\x1A\n"sv, "a PNG image"},
    {"\xFF\xD8\xFF"sv, "a JPEG image"},
    {"GIF87a"sv, "a GIF image"},
    {"GIF89a"sv, "a GIF image"},
    {"PK\x03\x04"sv, "a ZIP archive"},
    {"\x1F\x8B"sv, "a gzip-compressed file"},
    {"\177ELF"sv, "an ELF executable"},
    {"\x00\x00\x01\xBA"sv, "an MPEG program stream"},
    {"FLV\x01"sv, "a Flash video"},
};

// RIFF: "RIFF", the size, the form; then chunks from offset 12, each an id, a little-endian size
// and a body padded to an even length. The fmt chunk need not come first.
std::string DescribeWave(Head head) {
    std::size_t chunk = 12;
    while (Holds(head, chunk, 8)) {
        const std::uint32_t bodySize = ReadLe32(head, chunk + 4);
        if (HasAt(head, chunk, "fmt "sv)) {
            if (bodySize < 2 || !Holds(head, chunk + 8, 2))
                break;
            switch (ReadLe16(head, chunk + 8)) {
            case 0x0001:
                return "a WAV file (PCM)";
            case 0x0003:
                return "a WAV file (floating point)";
            case 0xFFFE:
                return "a WAV file (extensible)";
            default:
                return "a WAV file";
            }
        }
        // A chunk that runs past the head hides whatever follows it; stopping here also keeps
        // a size near 4 GiB from wrapping the offset round to the start.
        if (bodySize > head.size())
            break;
        chunk += 8 + bodySize + (bodySize & 1);
    }
    return "a WAV file";
}

std::string DescribeRiff(Head head) {
    if (HasAt(head, 8, "WAVE"sv))
        return DescribeWave(head);
    if (HasAt(head, 8, "AVI "sv))
        return "an AVI file";
    if (HasAt(head, 8, "WEBP"sv))
        return "a WebP image";
    return "a RIFF file";
}

// An Ogg page header is 27 bytes, then one lacing byte per segment (their count at offset 26);
// the first page holds only the stream's identification packet, which names the codec.
std::string DescribeOgg(Head head) {
    constexpr std::size_t kSegmentCountOffset = 26;
    if (!Holds(head, kSegmentCountOffset, 1))
        return "an Ogg file";
    const std::size_t packet = kSegmentCountOffset + 1 + head[kSegmentCountOffset];
    if (HasAt(head, packet, "\x01vorbis"sv))
        return "an Ogg Vorbis file";
    if (HasAt(head, packet, "OpusHead"sv))
        return "an Ogg Opus file";
    if (HasAt(head, packet, "\177FLAC"sv))
        return "an Ogg FLAC file";
    return "an Ogg file";
}

// The ftyp box's major brand follows its size and type; MOV files carry one too.
std::string DescribeIsoMedia(Head head) {
    if (HasAt(head, 8, "M4A "sv) || HasAt(head, 8, "M4B "sv))
        return "an M4A (MP4 audio) file";
    return "an MP4 file";
}

// Packets of 188 bytes, or of 192 with a time stamp first, each opening with 0x47.
bool IsTransportStream(Head head) {
    for (const std::size_t first : {std::size_t{0}, std::size_t{4}}) {
        const std::size_t packet = first == 0 ? 188 : 192;
        if (Holds(head, first + 2 * packet, 1) && head[first] == 0x47 &&
            head[first + packet] == 0x47 && head[first + 2 * packet] == 0x47)
            return true;
    }
    return false;
}

// Twelve sync bits, then the MPEG id and two layer bits that ADTS keeps at 00. MPEG audio frames
// have sync 0xFFE or 0xFFF too, but a layer of 01, 10 or 11.
bool IsAdts(Head head) {
    return Holds(head, 0, 2) && head[0] == 0xFF && (head[1] & 0xF6) == 0xF0;
}

// The second byte of a UTF-8 sequence is narrower after some lead bytes: E0 and F0 would
// otherwise allow overlong forms, ED the UTF-16 surrogates and F4 code points past U+10FFFF.
struct Utf8Lead {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

Utf8Lead Utf8LeadOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool IsTextByte(unsigned char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\r' || byte == '\n';
}

// A sequence the end of the head cuts short counts as text: the head is only the file's start.
bool IsText(Head head) {
    std::size_t at = 0;
    while (at < head.size()) {
        if (head[at] < 0x80) {
            if (!IsTextByte(head[at]))
                return false;
            ++at;
            continue;
        }
        const Utf8Lead lead = Utf8LeadOf(head[at]);
        if (lead.length == 0)
            return false;
        for (std::size_t i = 1; i < lead.length && at + i < head.size(); ++i) {
            const unsigned char low = i == 1 ? lead.low : 0x80;
            const unsigned char high = i == 1 ? lead.high : 0xBF;
            if (head[at + i] < low || head[at + i] > high)
                return false;
        }
        at += lead.length;
    }
    return true;
}

// An ID3v2 tag that claims more bytes than the file holds leaves nothing to decode.
bool OnlyATag(std::FILE* file, const unsigned char* head, std::size_t size) {
    unsigned char header[kId3v2HeaderSize];
    if (size < sizeof header)
        return false;
    std::copy(head, head + sizeof header, header);
    const std::int64_t tag = Id3v2TagSize(header);
    struct stat info {};
    return tag > 0 && fstat(fileno(file), &info) == 0 && tag > info.st_size;
}

} // namespace

std::string DescribeFileKind(const unsigned char* head, std::size_t size) {
    const Head bytes(head, size);
    if (bytes.empty())
        return "an empty file";
    if (HasAt(bytes, 0, "ID3"sv))
        return "";
    for (const Signature& signature : kSignatures) {
        if (HasAt(bytes, 0, signature.magic))
            return signature.kind;
    }
    if (HasAt(bytes, 0, "RIFF"sv))
        return DescribeRiff(bytes);
    if (HasAt(bytes, 0, "OggS"sv))
        return DescribeOgg(bytes);
    if (HasAt(bytes, 4, "ftyp"sv))
        return DescribeIsoMedia(bytes);
    if (HasAt(bytes, 0, "FORM"sv) && HasAt(bytes, 8, "AIFF"sv))
        return "an AIFF file";
    if (HasAt(bytes, 0, "FORM"sv) && HasAt(bytes, 8, "AIFC"sv))
        return "an AIFF-C file";
    if (IsAdts(bytes))
        return "an AAC (ADTS) file";
    if (IsTransportStream(bytes))
        return "an MPEG transport stream";
    if (IsText(bytes))
        return "a text file";
    return "";
}

std::string NoAudioReason(const std::string& path) {
    // Enough for three packets of a transport stream.
    constexpr std::size_t kHeadSize = 600;
    unsigned char head[kHeadSize];
    std::string kind;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        const std::size_t size = std::fread(head, 1, sizeof head, file);
        kind = OnlyATag(file, head, size) ? "only a tag" : DescribeFileKind(head, size);
        std::fclose(file);
    }
    if (kind.empty())
        return FailureReason(Outcome::NoAudio, {});
    return "not MPEG audio (it is " + kind + ")";
}
