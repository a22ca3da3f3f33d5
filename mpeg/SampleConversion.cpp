#include "SampleConversion.h"

#include <immintrin.h>

namespace velorin_mpeg {

// Adding a half to the widened sum and truncating is, for a sum within the 16-bit range, its
// integer part moved one away from zero when the fraction left over reaches a half: the integer
// part and that fraction are both exact in single precision, so no lane needs a double. A sum
// that is not a number truncates to INT_MIN, whose low 16 bits are 0, as the decoder's are.
int ToShorts(const float sums[32], short samples[32]) {
    const __m128 top = _mm_set1_ps(32767.0f);
    const __m128 bottom = _mm_set1_ps(-32768.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 minusHalf = _mm_set1_ps(-0.5f);
    // Lanes of -1 where a sum was clipped, added up lane by lane.
    __m128i clippedLanes = _mm_setzero_si128();
    for (int i = 0; i < 32; i += 8) {
        __m128i words[2];
        for (int part = 0; part < 2; ++part) {
            const __m128 sum = _mm_loadu_ps(sums + i + 4 * part);
            const __m128 above = _mm_cmpgt_ps(sum, top);
            const __m128 below = _mm_cmplt_ps(sum, bottom);
            const __m128i clipped = _mm_castps_si128(_mm_or_ps(above, below));
            clippedLanes = _mm_add_epi32(clippedLanes, clipped);

            const __m128i whole = _mm_cvttps_epi32(sum);
            const __m128 fraction = _mm_sub_ps(sum, _mm_cvtepi32_ps(whole));
            const __m128 positive = _mm_cmpgt_ps(sum, _mm_setzero_ps());
            // Lanes of -1 where the rounding goes up, and where it goes down.
            const __m128i up = _mm_castps_si128(_mm_and_ps(positive, _mm_cmpge_ps(fraction, half)));
            const __m128i down =
                _mm_castps_si128(_mm_andnot_ps(positive, _mm_cmple_ps(fraction, minusHalf)));
            const __m128i rounded = _mm_add_epi32(_mm_sub_epi32(whole, up), down);
            const __m128i value = _mm_srai_epi32(_mm_slli_epi32(rounded, 16), 16);
            const __m128i limit =
                _mm_or_si128(_mm_and_si128(_mm_castps_si128(above), _mm_set1_epi32(0x7fff)),
                             _mm_and_si128(_mm_castps_si128(below), _mm_set1_epi32(-0x8000)));
            words[part] = _mm_or_si128(_mm_andnot_si128(clipped, value), limit);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i),
                         _mm_packs_epi32(words[0], words[1]));
    }
    alignas(16) int lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), clippedLanes);
    return -(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
}

} // namespace velorin_mpeg
