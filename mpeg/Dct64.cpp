// The 32-point DCT that feeds the synthesis window: one granule's 32 subband samples become the
// 17 + 16 values the window ring stores for each half. It takes the place of the decoder's own
// in the library built from lame's source, and gives the same bits: the butterflies, the
// recombination chains and the output sums are made in the decoder's order.

#include <immintrin.h>

extern "C" {
#include "dct64_i386.h"
#include "tabinit.h"
}

namespace {

// The ring stores each granule's values down one of its columns.
constexpr int kRow = 1;

// Lanes 3, 2, 1, 0 of x.
inline __m128 Reversed(__m128 x) {
    return _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 1, 2, 3));
}

// One butterfly stage over blocks of n values, n 8 or more: sums to the front half, scaled
// differences to the back half, mirrored. Odd blocks take their differences the other way round.
// Every value is one addition, or one subtraction and one multiplication, as in the decoder, so
// four at a time give the same bits.
template <int n> void Butterflies(const real* in, real* out, const real* cosines) {
#pragma GCC unroll 4
    for (int block = 0; block < 32; block += n) {
        const bool reversed = (block / n) % 2 != 0;
#pragma GCC unroll 4
        for (int i = 0; i < n / 2; i += 4) {
            const __m128 low = _mm_loadu_ps(in + block + i);
            const __m128 high = Reversed(_mm_loadu_ps(in + block + n - 4 - i));
            _mm_storeu_ps(out + block + i, _mm_add_ps(low, high));
            const __m128 difference = reversed ? _mm_sub_ps(high, low) : _mm_sub_ps(low, high);
            _mm_storeu_ps(out + block + n - 4 - i,
                          Reversed(_mm_mul_ps(difference, _mm_loadu_ps(cosines + i))));
        }
    }
}

// Blocks of four, one block a vector: lanes 0 and 1 the sums, lanes 3 and 2 the scaled
// differences of the outer and the inner pair.
void ButterfliesOfFour(const real* in, real* out, const real* cosines) {
    const __m128 scales = _mm_setr_ps(0, 0, cosines[1], cosines[0]);
#pragma GCC unroll 8
    for (int block = 0; block < 32; block += 4) {
        const bool reversed = (block / 4) % 2 != 0;
        const __m128 x = _mm_loadu_ps(in + block);
        const __m128 mirrored = Reversed(x);
        const __m128 sums = _mm_add_ps(x, mirrored);
        const __m128 differences = reversed ? _mm_sub_ps(x, mirrored) : _mm_sub_ps(mirrored, x);
        const __m128 scaled = _mm_mul_ps(differences, scales);
        _mm_storeu_ps(out + block, _mm_shuffle_ps(sums, scaled, _MM_SHUFFLE(3, 2, 1, 0)));
    }
}

// Blocks of two, two blocks a vector, the second of each two reversed: lanes 0 and 2 the sums,
// lane 1 the first block's difference and lane 3 the second's, scaled.
void ButterfliesOfTwo(const real* in, real* out, real cosine) {
    const __m128 scale = _mm_set1_ps(cosine);
    const __m128 differenceLanes = _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, -1));
    const __m128 secondBlock = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
#pragma GCC unroll 8
    for (int block = 0; block < 32; block += 4) {
        const __m128 x = _mm_loadu_ps(in + block);
        const __m128 swapped = _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1));
        const __m128 sums = _mm_add_ps(x, swapped);
        // Lane 1: x0 - x1, the first block's; lane 3: x3 - x2, the reversed block's.
        const __m128 forward = _mm_sub_ps(swapped, x);
        const __m128 backward = _mm_sub_ps(x, swapped);
        const __m128 differences =
            _mm_or_ps(_mm_andnot_ps(secondBlock, forward), _mm_and_ps(secondBlock, backward));
        const __m128 scaled = _mm_mul_ps(differences, scale);
        _mm_storeu_ps(out + block, _mm_or_ps(_mm_andnot_ps(differenceLanes, sums),
                                             _mm_and_ps(differenceLanes, scaled)));
    }
}

// The last stage: pairs, then each group of eight folds its upper values into the lower ones.
void LastStage(const real* in, real* v, real cosine) {
    ButterfliesOfTwo(in, v, cosine);
#pragma GCC unroll 4
    for (int group = 0; group < 32; group += 8) {
        real* g = v + group;
        g[2] += g[3];
        g[6] += g[7];
        g[4] += g[6];
        g[6] += g[5];
        g[5] += g[7];
    }
}

} // namespace

extern "C" void dct64(real* out0, real* out1, real* samples) {
    real v[32];
    real w[32];
    Butterflies<32>(samples, v, pnts[0]);
    Butterflies<16>(v, w, pnts[1]);
    Butterflies<8>(w, v, pnts[2]);
    ButterfliesOfFour(v, w, pnts[3]);
    LastStage(w, v, pnts[4][0]);

    out0[kRow * 16] = v[0];
    out0[kRow * 12] = v[4];
    out0[kRow * 8] = v[2];
    out0[kRow * 4] = v[6];
    out0[0] = v[1];
    out1[0] = v[1];
    out1[kRow * 4] = v[5];
    out1[kRow * 8] = v[3];
    out1[kRow * 12] = v[7];

    // Values 8 to 15: a chain in which each adds its successor's value from before the chain
    // reached it, then goes out as it is.
    static constexpr int kChain8[] = {8, 12, 10, 14, 9, 13, 11, 15};
#pragma GCC unroll 8
    for (int i = 0; i < 7; ++i)
        v[kChain8[i]] += v[kChain8[i + 1]];
    real* const places8[] = {out0 + kRow * 14, out0 + kRow * 10, out0 + kRow * 6,
                             out0 + kRow * 2,  out1 + kRow * 2,  out1 + kRow * 6,
                             out1 + kRow * 10, out1 + kRow * 14};
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        *places8[i] = v[kChain8[i]];

    // Values 16 to 31: the same chain over the upper eight, interleaved with the lower eight;
    // each output is the sum of two neighbours in that interleaving, the last one alone.
    static constexpr int kChain24[] = {24, 28, 26, 30, 25, 29, 27, 31};
#pragma GCC unroll 8
    for (int i = 0; i < 7; ++i)
        v[kChain24[i]] += v[kChain24[i + 1]];
    static constexpr int kLower[] = {16, 20, 18, 22, 17, 21, 19, 23};
    real interleaved[16];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        interleaved[2 * i] = v[kLower[i]];
        interleaved[2 * i + 1] = v[kChain24[i]];
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        out0[kRow * (15 - 2 * i)] = interleaved[i] + interleaved[i + 1];
        out1[kRow * (1 + 2 * i)] =
            i < 7 ? interleaved[8 + i] + interleaved[9 + i] : interleaved[15];
    }
}
