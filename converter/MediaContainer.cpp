#include "converter/MediaContainer.h"

#include <cstring>

namespace {

bool HasAt(const unsigned char* data, std::size_t size, std::size_t at, const char* magic,
           std::size_t length) {
    return at + length <= size && std::memcmp(data + at, magic, length) == 0;
}

// Transport stream packets are 188 bytes, each opening with 0x47; Blu-ray's put a 4-byte time
// stamp before each. Three in a row leave chance far behind.
bool IsTransportStream(const unsigned char* data, std::size_t size, std::size_t first,
                       std::size_t packet) {
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = first + static_cast<std::size_t>(i) * packet;
        if (at >= size || data[at] != 0x47)
            return false;
    }
    return true;
}

} // namespace

bool IsMediaContainer(const unsigned char* data, std::size_t size) {
    return (HasAt(data, size, 0, "RIFF", 4) &&
            (HasAt(data, size, 8, "AVI ", 4) || HasAt(data, size, 8, "AVIX", 4))) ||
           HasAt(data, size, 0, "\x00\x00\x01\xBA", 4) || // an MPEG program stream's pack
           HasAt(data, size, 0, "\x1A\x45\xDF\xA3", 4) || // EBML: Matroska, WebM
           HasAt(data, size, 4, "ftyp", 4) ||             // ISO media: MP4, M4A, MOV
           HasAt(data, size, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8) || // ASF
           HasAt(data, size, 0, "FLV\x01", 4) || IsTransportStream(data, size, 0, 188) ||
           IsTransportStream(data, size, 4, 192);
}
