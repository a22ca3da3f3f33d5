#include "converter/Id3v2.h"

#include <cstring>

namespace {

constexpr int kFooterSize = 10;
constexpr unsigned char kFooterPresent = 0x10;

} // namespace

std::int64_t Id3v2TagSize(const unsigned char (&header)[kId3v2HeaderSize]) {
    // "ID3", two version bytes that are never 0xFF, flags, then a 28-bit size spread over four
    // bytes of 7 bits each (a "syncsafe" integer) that counts the body only.
    if (std::memcmp(header, "ID3", 3) != 0 || header[3] == 0xFF || header[4] == 0xFF)
        return 0;
    std::int64_t bodySize = 0;
    for (int i = 6; i < 10; ++i) {
        if (header[i] & 0x80)
            return 0;
        bodySize = (bodySize << 7) | header[i];
    }
    const bool hasFooter = (header[5] & kFooterPresent) != 0;
    return kId3v2HeaderSize + bodySize + (hasFooter ? kFooterSize : 0);
}

SkippedTags SkipId3v2Tags(std::FILE* input, std::int64_t fileSize) {
    const off_t start = ftello(input);
    if (start < 0 || fileSize < 0)
        return {};
    off_t position = start;
    for (;;) {
        unsigned char header[kId3v2HeaderSize];
        if (std::fread(header, 1, sizeof header, input) != sizeof header)
            break;
        const std::int64_t tagSize = Id3v2TagSize(header);
        if (tagSize == 0)
            break;
        if (position - start + tagSize > fileSize) {
            fseeko(input, position, SEEK_SET);
            return {position - start, true};
        }
        position += tagSize;
        if (fseeko(input, position, SEEK_SET) != 0)
            break;
    }
    if (fseeko(input, position, SEEK_SET) != 0)
        return {};
    return {position - start, false};
}
