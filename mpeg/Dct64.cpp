// The 32-point DCT that feeds the synthesis window: one granule's 32 subband samples become the
// 17 + 16 values the window ring stores for each half. It takes the place of the decoder's own
// in the library built from lame's source, and gives the same bits: the butterflies, the
// recombination chains and the output sums are made in the decoder's order.

extern "C" {
#include "dct64_i386.h"
#include "tabinit.h"
}

namespace {

// The ring stores each granule's values down one of its columns.
constexpr int kRow = 1;

// One butterfly stage over blocks of n values: sums to the front half, scaled differences to
// the back half, mirrored. Odd blocks take their differences the other way round.
void Butterflies(const real* in, real* out, int n, const real* cosines) {
#pragma GCC unroll 16
    for (int block = 0; block < 32; block += n) {
        const bool reversed = (block / n) % 2 != 0;
        const real* a = in + block;
        real* b = out + block;
#pragma GCC unroll 16
        for (int i = 0; i < n / 2; ++i) {
            const real low = a[i];
            const real high = a[n - 1 - i];
            b[i] = low + high;
            b[n - 1 - i] = (reversed ? high - low : low - high) * cosines[i];
        }
    }
}

// The last stage: pairs, then each group of eight folds its upper values into the lower ones.
void LastStage(const real* in, real* v, real cosine) {
    Butterflies(in, v, 2, &cosine);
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
    Butterflies(samples, v, 32, pnts[0]);
    Butterflies(v, w, 16, pnts[1]);
    Butterflies(w, v, 8, pnts[2]);
    Butterflies(v, w, 4, pnts[3]);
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
    constexpr int kChain8[] = {8, 12, 10, 14, 9, 13, 11, 15};
    for (int i = 0; i < 7; ++i)
        v[kChain8[i]] += v[kChain8[i + 1]];
    real* const places8[] = {out0 + kRow * 14, out0 + kRow * 10, out0 + kRow * 6,
                             out0 + kRow * 2,  out1 + kRow * 2,  out1 + kRow * 6,
                             out1 + kRow * 10, out1 + kRow * 14};
    for (int i = 0; i < 8; ++i)
        *places8[i] = v[kChain8[i]];

    // Values 16 to 31: the same chain over the upper eight, interleaved with the lower eight;
    // each output is the sum of two neighbours in that interleaving, the last one alone.
    constexpr int kChain24[] = {24, 28, 26, 30, 25, 29, 27, 31};
    for (int i = 0; i < 7; ++i)
        v[kChain24[i]] += v[kChain24[i + 1]];
    constexpr int kLower[] = {16, 20, 18, 22, 17, 21, 19, 23};
    real interleaved[16];
    for (int i = 0; i < 8; ++i) {
        interleaved[2 * i] = v[kLower[i]];
        interleaved[2 * i + 1] = v[kChain24[i]];
    }
    for (int i = 0; i < 8; ++i) {
        out0[kRow * (15 - 2 * i)] = interleaved[i] + interleaved[i + 1];
        out1[kRow * (1 + 2 * i)] =
            i < 7 ? interleaved[8 + i] + interleaved[9 + i] : interleaved[15];
    }
}
