#include "converter/Primer.h"

#include <algorithm>
#include <optional>

#include "converter/MpegFrameHeader.h"

std::vector<unsigned char> MakePrimer(const unsigned char* header, int frames,
                                      std::span<const unsigned char> reservoir) {
    // The stream's sync, version and layer, no CRC; bit-rate index 14, the largest frame, so the
    // reservoir fits at any rate; its sample rate, no padding; stereo (not joint, so no side
    // information is read across channels) or mono as it is; no emphasis. All-zero side
    // information: main data starts in the frame itself, and every granule codes silence in no
    // bits.
    const unsigned char bytes[4] = {
        0xFF,
        static_cast<unsigned char>(header[1] | 0x01),
        static_cast<unsigned char>(0xE0 | (header[2] & 0x0C)),
        static_cast<unsigned char>((header[3] & 0xC0) == 0xC0 ? 0xC0 : 0x00),
    };
    const std::optional<MpegFrameHeader> format = ParseMpegFrameHeader(bytes);
    if (!format || format->layer != 3 || frames <= 0)
        return {};
    const auto length = static_cast<std::size_t>(format->Length());
    if (reservoir.size() > length - static_cast<std::size_t>(format->MainDataStart()))
        return {};
    std::vector<unsigned char> out(length * static_cast<std::size_t>(frames), 0);
    for (std::size_t at = 0; at < out.size(); at += length)
        std::copy(bytes, bytes + 4, out.begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(reservoir.begin(), reservoir.end(),
              out.end() - static_cast<std::ptrdiff_t>(reservoir.size()));
    return out;
}
