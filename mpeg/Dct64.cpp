// The 32-point DCT that feeds the synthesis window: one granule's 32 subband samples become the
// 17 + 16 values the window ring stores for each half. It takes the place of the decoder's own
// in the library built from lame's source, and gives the same bits: the butterflies, the
// recombination chains and the output sums are made in the decoder's order. Every value of a
// stage is one addition, or one subtraction and one multiplication, of values of the stage
// before, so four of them made at once in a vector are the decoder's four.

#include <immintrin.h>

extern "C" {
#include "dct64_i386.h"
#include "tabinit.h"
}

namespace {

// Lanes 3, 2, 1, 0 of x.
inline __m128 Reversed(__m128 x) {
    return _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 1, 2, 3));
}

// One butterfly stage over blocks of n values, n 8 or more: sums to the front half, scaled
// differences to the back half, mirrored. Odd blocks take their differences the other way round.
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

// From here on the stages work within groups of eight values, the same way in each of the four
// groups: value e of every group is one vector, group g in lane g.
struct Groups {
    __m128 e[8];
};

Groups Transposed(const real* in) {
    Groups g;
    for (int half = 0; half < 2; ++half) {
        __m128 a = _mm_loadu_ps(in + 4 * half);
        __m128 b = _mm_loadu_ps(in + 8 + 4 * half);
        __m128 c = _mm_loadu_ps(in + 16 + 4 * half);
        __m128 d = _mm_loadu_ps(in + 24 + 4 * half);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        g.e[4 * half] = a;
        g.e[4 * half + 1] = b;
        g.e[4 * half + 2] = c;
        g.e[4 * half + 3] = d;
    }
    return g;
}

// Blocks of four: the first of a group's two blocks takes its differences forwards, the second
// backwards.
Groups ButterfliesOfFour(const Groups& in, const real* cosines) {
    const __m128 outer = _mm_set1_ps(cosines[0]);
    const __m128 inner = _mm_set1_ps(cosines[1]);
    const __m128* x = in.e;
    Groups out;
    out.e[0] = _mm_add_ps(x[0], x[3]);
    out.e[1] = _mm_add_ps(x[1], x[2]);
    out.e[3] = _mm_mul_ps(_mm_sub_ps(x[0], x[3]), outer);
    out.e[2] = _mm_mul_ps(_mm_sub_ps(x[1], x[2]), inner);
    out.e[4] = _mm_add_ps(x[4], x[7]);
    out.e[5] = _mm_add_ps(x[5], x[6]);
    out.e[7] = _mm_mul_ps(_mm_sub_ps(x[7], x[4]), outer);
    out.e[6] = _mm_mul_ps(_mm_sub_ps(x[6], x[5]), inner);
    return out;
}

// Blocks of two, forwards and backwards in turn; then each group folds its upper values into
// the lower ones.
Groups LastStage(const Groups& in, real cosine) {
    const __m128 scale = _mm_set1_ps(cosine);
    const __m128* x = in.e;
    Groups out;
    for (int e = 0; e < 8; e += 2) {
        const bool reversed = e % 4 != 0;
        out.e[e] = _mm_add_ps(x[e], x[e + 1]);
        out.e[e + 1] =
            _mm_mul_ps(reversed ? _mm_sub_ps(x[e + 1], x[e]) : _mm_sub_ps(x[e], x[e + 1]), scale);
    }
    __m128* g = out.e;
    g[2] = _mm_add_ps(g[2], g[3]);
    g[6] = _mm_add_ps(g[6], g[7]);
    g[4] = _mm_add_ps(g[4], g[6]);
    g[6] = _mm_add_ps(g[6], g[5]);
    g[5] = _mm_add_ps(g[5], g[7]);
    return out;
}

} // namespace

extern "C" void dct64(real* out0, real* out1, real* samples) {
    real v[32];
    real w[32];
    Butterflies<32>(samples, v, pnts[0]);
    Butterflies<16>(v, w, pnts[1]);
    Butterflies<8>(w, v, pnts[2]);
    const Groups k = LastStage(ButterfliesOfFour(Transposed(v), pnts[3]), pnts[4][0]);

    // Groups 1 and 3 go out through a chain in this order of their values, in which each adds
    // its successor's value from before the chain reached it; the last goes out as it is.
    constexpr int kChain[] = {0, 4, 2, 6, 1, 5, 3, 7};
    alignas(16) real value[8][4];
    alignas(16) real chained[8][4];
    for (int e = 0; e < 8; ++e)
        _mm_store_ps(value[e], k.e[e]);
    for (int i = 0; i < 7; ++i)
        _mm_store_ps(chained[i], _mm_add_ps(k.e[kChain[i]], k.e[kChain[i + 1]]));
    _mm_store_ps(chained[7], k.e[7]);

    // Group 0, as it is.
    out0[16] = value[0][0];
    out0[12] = value[4][0];
    out0[8] = value[2][0];
    out0[4] = value[6][0];
    out0[0] = value[1][0];
    out1[0] = value[1][0];
    out1[4] = value[5][0];
    out1[8] = value[3][0];
    out1[12] = value[7][0];

    // Group 1, chained, to every fourth place.
    for (int i = 0; i < 4; ++i) {
        out0[14 - 4 * i] = chained[i][1];
        out1[2 + 4 * i] = chained[4 + i][1];
    }

    // Groups 2 and 3 interleaved, group 2 as it is and group 3 chained: each odd place takes
    // the sum of two neighbours in that interleaving, the last one alone.
    real interleaved[16];
    for (int i = 0; i < 8; ++i) {
        interleaved[2 * i] = value[kChain[i]][2];
        interleaved[2 * i + 1] = chained[i][3];
    }
    for (int i = 0; i < 8; ++i) {
        out0[15 - 2 * i] = interleaved[i] + interleaved[i + 1];
        out1[1 + 2 * i] = i < 7 ? interleaved[8 + i] + interleaved[9 + i] : interleaved[15];
    }
}
