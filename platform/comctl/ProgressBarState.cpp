#include "platform/comctl/ProgressBarState.h"

#include <bit>
#include <cmath>

namespace {

constexpr std::size_t kMagicOffset = 0;
constexpr std::size_t kExtentXOffset = 4;
constexpr std::size_t kExtentYOffset = 8;
constexpr std::size_t kMinimumOffset = 12;
constexpr std::size_t kMaximumOffset = 16;

DWORD ReadU32Le(const unsigned char* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

} // namespace

bool ReadProgressBarState(const unsigned char* data, std::size_t size, ProgressBarState& state) {
    if (data == nullptr || size < kProgressBarStateSize ||
        ReadU32Le(data + kMagicOffset) != kProgressBarStateMagic) {
        return false;
    }
    const auto extentX = static_cast<LONG>(ReadU32Le(data + kExtentXOffset));
    const auto extentY = static_cast<LONG>(ReadU32Le(data + kExtentYOffset));
    const auto minimum = std::bit_cast<float>(ReadU32Le(data + kMinimumOffset));
    const auto maximum = std::bit_cast<float>(ReadU32Le(data + kMaximumOffset));
    // An empty or reversed range has no fraction to draw; infinities and NaN none either.
    if (extentX < 0 || extentY < 0 || !std::isfinite(minimum) || !std::isfinite(maximum) ||
        !(minimum < maximum)) {
        return false;
    }
    state = {extentX, extentY, minimum, maximum};
    return true;
}
