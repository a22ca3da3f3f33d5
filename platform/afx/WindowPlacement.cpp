#include "platform/afx/WindowPlacement.h"

#include <algorithm>

namespace {

// Keeps [start, start + length) inside [low, high); a window larger than the range stays
// aligned with its low edge, so its caption remains reachable.
LONG Clamp(LONG start, LONG length, LONG low, LONG high) {
    return std::max(low, std::min(start, high - length));
}

} // namespace

POINT CenteredPosition(int width, int height, const RECT* over, const RECT& workArea) {
    const RECT& centre = over ? *over : workArea;
    const LONG x = (centre.left + centre.right - width) / 2;
    const LONG y = (centre.top + centre.bottom - height) / 2;
    return {Clamp(x, width, workArea.left, workArea.right),
            Clamp(y, height, workArea.top, workArea.bottom)};
}
