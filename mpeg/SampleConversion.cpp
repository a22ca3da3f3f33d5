#include "SampleConversion.h"

#include <immintrin.h>

#include "VectorWidth.h"

namespace velorin_mpeg {

// Adding a half to the widened sum and truncating is, for a sum within the 16-bit range, its
// integer part moved one away from zero when the fraction left over reaches a half: the integer
// part and that fraction are both exact in single precision, so no lane needs a double. A sum
// that is not a number truncates to INT_MIN, whose low 16 bits are 0, as the decoder's are.
int ToShortsSse2(const float sums[32], short samples[32]) {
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

// The same, eight lanes at a time.
__attribute__((target("avx2"))) int ToShortsAvx2(const float sums[32], short samples[32]) {
    const __m256 top = _mm256_set1_ps(32767.0f);
    const __m256 bottom = _mm256_set1_ps(-32768.0f);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 minusHalf = _mm256_set1_ps(-0.5f);
    __m256i clippedLanes = _mm256_setzero_si256();
    for (int i = 0; i < 32; i += 16) {
        __m256i words[2];
        for (int part = 0; part < 2; ++part) {
            const __m256 sum = _mm256_loadu_ps(sums + i + 8 * part);
            const __m256 above = _mm256_cmp_ps(sum, top, _CMP_GT_OQ);
            const __m256 below = _mm256_cmp_ps(sum, bottom, _CMP_LT_OQ);
            const __m256i clipped = _mm256_castps_si256(_mm256_or_ps(above, below));
            clippedLanes = _mm256_add_epi32(clippedLanes, clipped);

            const __m256i whole = _mm256_cvttps_epi32(sum);
            const __m256 fraction = _mm256_sub_ps(sum, _mm256_cvtepi32_ps(whole));
            const __m256 positive = _mm256_cmp_ps(sum, _mm256_setzero_ps(), _CMP_GT_OQ);
            const __m256i up = _mm256_castps_si256(
                _mm256_and_ps(positive, _mm256_cmp_ps(fraction, half, _CMP_GE_OQ)));
            const __m256i down = _mm256_castps_si256(
                _mm256_andnot_ps(positive, _mm256_cmp_ps(fraction, minusHalf, _CMP_LE_OQ)));
            const __m256i rounded = _mm256_add_epi32(_mm256_sub_epi32(whole, up), down);
            const __m256i value = _mm256_srai_epi32(_mm256_slli_epi32(rounded, 16), 16);
            const __m256i limit = _mm256_or_si256(
                _mm256_and_si256(_mm256_castps_si256(above), _mm256_set1_epi32(0x7fff)),
                _mm256_and_si256(_mm256_castps_si256(below), _mm256_set1_epi32(-0x8000)));
            words[part] = _mm256_or_si256(_mm256_andnot_si256(clipped, value), limit);
        }
        // Packing works within each 128-bit half: the quarters go back in order after.
        const __m256i packed = _mm256_packs_epi32(words[0], words[1]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + i),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    alignas(32) int lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), clippedLanes);
    int clipped = 0;
    for (const int lane : lanes)
        clipped -= lane;
    return clipped;
}

int ToShorts(const float sums[32], short samples[32]) {
    static const auto toShorts = UseAvx2() ? ToShortsAvx2 : ToShortsSse2;
    return toShorts(sums, samples);
}

} // namespace velorin_mpeg
