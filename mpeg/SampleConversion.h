// The decoder's conversion of synthesised sums to 16-bit samples, 32 at a time.
#pragma once

namespace velorin_mpeg {

// Each sum is widened to double before the half is added, so rounding is half away from zero on
// the double, and the result truncated as a conversion to an integer does; what does not fit is
// clipped and counted. The decoder's conversion keeps the low 16 bits of the integer, which is
// where a sum that is not a number ends up as 0. Returns how many were clipped. At the width
// VectorWidth.h chooses.
int ToShorts(const float sums[32], short samples[32]);

// Each width, for the tests; the AVX2 one only where the processor has AVX2.
int ToShortsSse2(const float sums[32], short samples[32]);
int ToShortsAvx2(const float sums[32], short samples[32]);

} // namespace velorin_mpeg
