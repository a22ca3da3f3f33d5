#include "SampleConversion.h"

#include <immintrin.h>

namespace velorin_mpeg {

int ToShorts(const float sums[32], short samples[32]) {
    const __m128 top = _mm_set1_ps(32767.0f);
    const __m128 bottom = _mm_set1_ps(-32768.0f);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d signBit = _mm_set1_pd(-0.0);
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

            __m128i whole[2];
            for (int pair = 0; pair < 2; ++pair) {
                const __m128d widened = _mm_cvtps_pd(pair == 0 ? sum : _mm_movehl_ps(sum, sum));
                // The half takes the sign bit wherever the sum is not above zero.
                const __m128d negative =
                    _mm_andnot_pd(_mm_cmpgt_pd(widened, _mm_setzero_pd()), signBit);
                whole[pair] = _mm_cvttpd_epi32(_mm_add_pd(widened, _mm_or_pd(half, negative)));
            }
            const __m128i value =
                _mm_srai_epi32(_mm_slli_epi32(_mm_unpacklo_epi64(whole[0], whole[1]), 16), 16);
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
