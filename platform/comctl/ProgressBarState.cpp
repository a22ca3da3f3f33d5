#include "platform/comctl/ProgressBarState.h"

#include <bit>
#include <cmath>

#include "platform/win32/ResourceReader.h"

bool ReadProgressBarState(const unsigned char* data, std::size_t size, ProgressBarState& state) {
    if (data == nullptr) {
        return false;
    }
    // The fields in stream order; the reader fails at the first one past the end.
    ResourceReader reader{std::span<const BYTE>{data, size}};
    DWORD magic = 0;
    DWORD extentX = 0;
    DWORD extentY = 0;
    DWORD minimumBits = 0;
    DWORD maximumBits = 0;
    if (!reader.Read(magic) || magic != kProgressBarStateMagic || !reader.Read(extentX) ||
        !reader.Read(extentY) || !reader.Read(minimumBits) || !reader.Read(maximumBits)) {
        return false;
    }
    const auto width = static_cast<LONG>(extentX);
    const auto height = static_cast<LONG>(extentY);
    const auto minimum = std::bit_cast<float>(minimumBits);
    const auto maximum = std::bit_cast<float>(maximumBits);
    // An empty or reversed range has no fraction to draw; infinities and NaN none either.
    if (width < 0 || height < 0 || !std::isfinite(minimum) || !std::isfinite(maximum) ||
        !(minimum < maximum)) {
        return false;
    }
    state = {width, height, minimum, maximum};
    return true;
}
