/*
 * Builds trailing tags to append after audio, the same bytes on every call. One is an APEv2 tag
 * holding one Title item between a 32-byte header and a 32-byte footer. The other is a 128-byte
 * ID3v1 tag.
 */
#include "tests/support/TrailingTags.h"

#include <string>

namespace {

Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Writes the low 32 bits, lowest byte first.
void PutLe32(Bytes& out, std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

} // namespace

Bytes ApeTag() {
    constexpr std::size_t kHasHeader = 0x80000000;
    constexpr std::size_t kIsHeader = 0x20000000;
    // The tag's size field counts the items and the footer but not the header. Here the item is 4
    // + 4 + 6 + 10 = 24 bytes, so the size is 56.
    constexpr std::size_t kFrameSize = 32;
    const std::string value = "Bad inputs";
    Bytes item;
    PutLe32(item, value.size());
    PutLe32(item, 0);
    const Bytes key = {'T', 'i', 't', 'l', 'e', 0};
    item.insert(item.end(), key.begin(), key.end());
    item.insert(item.end(), value.begin(), value.end());
    const auto frame = [&item](std::size_t flags) {
        Bytes bytes = TextBytes("APETAGEX");
        PutLe32(bytes, 2000);                     // version
        PutLe32(bytes, item.size() + kFrameSize); // items and footer
        PutLe32(bytes, 1);                        // item count
        PutLe32(bytes, flags);
        // Eight id bytes plus four 32-bit fields make 24 bytes; the last 8 are filled with zeros.
        bytes.resize(kFrameSize, 0);
        return bytes;
    };
    Bytes tag = frame(kHasHeader | kIsHeader);
    tag.insert(tag.end(), item.begin(), item.end());
    const Bytes footer = frame(kHasHeader);
    tag.insert(tag.end(), footer.begin(), footer.end());
    return tag;
}

Bytes Id3v1Tag() {
    Bytes tag = TextBytes("TAG");
    const auto field = [&tag](std::string text, std::size_t width) {
        text.resize(width, '\0');
        tag.insert(tag.end(), text.begin(), text.end());
    };
    field("Bad inputs", 30);
    field("Velorin", 30);
    field("Tests", 30);
    field("2024", 4);
    // The comment field is 30 zero bytes. With 3 + 30 + 30 + 30 + 4 + 30 + 1 the tag comes to 128
    // bytes.
    field("", 30);
    tag.push_back(0xFF); // no genre
    return tag;
}
