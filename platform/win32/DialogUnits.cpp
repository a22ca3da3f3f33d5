/*
 * Converts dialog units to pixels with integer arithmetic: MulDiv scales through a 64-bit product
 * with rounding, and the X and Y converters divide by 4 and 8.
 */
#include "DialogUnits.h"

#include <cstdint>
#include <limits>

namespace {

// The letters whose set width Windows averages over.
constexpr int kAlphabetLength = 52;

} // namespace

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0)
        return -1;
    const std::int64_t product = std::int64_t{nNumber} * nNumerator;
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = nDenominator < 0 ? -std::int64_t{nDenominator} : nDenominator;
    // For example, MulDiv(7, 6, 4): the product is 42 and (42 + 2) / 4 = 11, so 10.5 rounds up.
    // With -7 the magnitude rounds the same way and the sign is restored, giving -11.
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
    const std::int64_t result = (product < 0) != (nDenominator < 0) ? -rounded : rounded;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(result);
}

DialogBaseUnits DialogBaseUnitsFromFont(int alphabetWidth, int fontHeight) {
    // For example, a width of 377 gives 403 / 52 = 7, and 390 gives 416 / 52 = 8.
    return {(alphabetWidth + kAlphabetLength / 2) / kAlphabetLength, fontHeight};
}

int DialogUnitsToPixelsX(int x, DialogBaseUnits base) {
    return MulDiv(x, base.x, 4);
}

int DialogUnitsToPixelsY(int y, DialogBaseUnits base) {
    return MulDiv(y, base.y, 8);
}
