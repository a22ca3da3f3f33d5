// The inverse MDCT of the hybrid filterbank: each subband's 18 frequency lines of a granule become
// 36 windowed time values; the first 18, added to what the granule before left for them, go to the
// synthesis window, and the last 18 wait for the granule after. It takes the place of the
// decoder's own in the library built from lame's source, and gives the same bits: every sum,
// difference and product is made in the decoder's order, in single precision.

#include <array>

extern "C" {
#include "Hybrid.h"
#include "Layer3Tables.h"
}

namespace {

// Frequency lines, and time values, per subband and granule.
constexpr int kLines = SSLIMIT;

// Odd subbands take the window with every other sign flipped: it undoes the frequency inversion
// the analysis filterbank leaves in them.
const real* Window(int blockType, int subband) {
    return (subband % 2 != 0 ? win1 : win)[blockType];
}

// The 36-point transform comes down to two 9-point DCTs, of the even and of the odd lines. Their
// outputs come in mirrored pairs built from two shared sums each: one over the inputs of odd index,
// one over those of even index; the middle output is an alternating sum.
struct NinePoint {
    std::array<real, 4> odd;
    std::array<real, 4> even;
    real alternating;
};

inline NinePoint NinePointSums(const std::array<real, 9>& x) {
    const real* c = COS9;
    const real x3 = x[3] * c[3];
    const real x6 = x[6] * c[6];
    return {
        .odd = {x[1] * c[1] + x3 + x[5] * c[5] + x[7] * c[7], (x[1] - x[5] - x[7]) * c[3],
                x[1] * c[5] - x3 - x[5] * c[7] + x[7] * c[1],
                x[1] * c[7] - x3 + x[5] * c[1] - x[7] * c[5]},
        .even = {x[0] + x[2] * c[2] + x[4] * c[4] + x6 + x[8] * c[8],
                 (x[2] - x[4] - x[8]) * c[6] - x[6] + x[0],
                 x[0] - x[2] * c[8] - x[4] * c[2] + x6 + x[8] * c[4],
                 x[0] - x[2] * c[4] + x[4] * c[8] + x6 - x[8] * c[2]},
        .alternating = x[0] - x[2] + x[4] - x[6] + x[8],
    };
}

// Where one subband's transform reads and writes: the values the granule before left, the place
// for those of the granule after, its window, and its first time sample (a row apart each).
struct Lane {
    const real* overlap;
    real* next;
    const real* window;
    real* out;
};

// Four of the 36 outputs from the parts the even and the odd lines give: their sum makes two values
// for the next granule, their difference two time samples now.
inline void EmitPair(const Lane& lane, int v, real fromEvenLines, real fromOddLines) {
    const real* w = lane.window;
    const real sum = fromEvenLines + fromOddLines;
    lane.next[9 + v] = sum * w[27 + v];
    lane.next[8 - v] = sum * w[26 - v];
    const real difference = fromEvenLines - fromOddLines;
    lane.out[SBLIMIT * (8 - v)] = lane.overlap[8 - v] + difference * w[8 - v];
    lane.out[SBLIMIT * (9 + v)] = lane.overlap[9 + v] + difference * w[9 + v];
}

void LongBlock(const real* lines, const Lane& lane) {
    // Each line adds the one below it, then each odd line the odd one below that: the folding that
    // turns the 36-point transform into two 9-point ones.
    std::array<real, kLines> in;
#pragma GCC unroll 18
    for (int k = 0; k < kLines; ++k)
        in[k] = lines[k];
#pragma GCC unroll 18
    for (int k = kLines - 1; k > 0; --k)
        in[k] += in[k - 1];
#pragma GCC unroll 9
    for (int k = kLines - 1; k > 2; k -= 2)
        in[k] += in[k - 2];

    std::array<real, 9> evenLines;
    std::array<real, 9> oddLines;
#pragma GCC unroll 9
    for (int i = 0; i < 9; ++i) {
        evenLines[i] = in[2 * i];
        oddLines[i] = in[2 * i + 1];
    }
    const NinePoint a = NinePointSums(evenLines);
    const NinePoint b = NinePointSums(oddLines);
#pragma GCC unroll 4
    for (int v = 0; v < 4; ++v) {
        EmitPair(lane, v, a.odd[v] + a.even[v], (b.odd[v] + b.even[v]) * tfcos36[v]);
        EmitPair(lane, 8 - v, a.even[v] - a.odd[v], (b.even[v] - b.odd[v]) * tfcos36[8 - v]);
    }
    EmitPair(lane, 4, a.alternating, b.alternating * tfcos36[4]);
}

// One of a short block's three 12-point transforms, over every third line from `lines`, windowed.
inline std::array<real, 12> ShortWindowed(const real* lines, const real* w) {
    std::array<real, 6> x;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i)
        x[i] = lines[3 * i];
    const real s1 = x[1] + x[0];
    const real s2 = (x[2] + x[1]) * COS6_1;
    const real s3 = x[3] + x[2];
    const real s4 = x[4] + x[3];
    const real s5 = x[5] + x[4] + s3;
    const real s13 = (s3 + s1) * COS6_1;

    const real d = x[0] - s4;
    const real e = (s1 - s5) * tfcos12[1];
    const real t0 = d + e;
    const real t1 = d - e;

    const real p = x[0] + s4 * COS6_2;
    const real q = s1 + s5 * COS6_2;
    const real pPlus = p + s2;
    const real pMinus = p - s2;
    const real qPlus = (q + s13) * tfcos12[0];
    const real qMinus = (q - s13) * tfcos12[2];
    const real y0 = pMinus - qMinus;
    const real y2 = pMinus + qMinus;
    const real y3 = pPlus + qPlus;
    const real y4 = pPlus - qPlus;
    return {y0 * w[0], t1 * w[1], y4 * w[2], y4 * w[3], t1 * w[4],  y0 * w[5],
            y2 * w[6], t0 * w[7], y3 * w[8], y3 * w[9], t0 * w[10], y2 * w[11]};
}

// The three short transforms sit six values apart from the sixth on: the first six outputs are
// the granule before's alone, and the last six of the next granule's values are silence.
void ShortBlock(const real* lines, const Lane& lane) {
    const std::array<real, 12> z0 = ShortWindowed(lines, lane.window);
    const std::array<real, 12> z1 = ShortWindowed(lines + 1, lane.window);
    const std::array<real, 12> z2 = ShortWindowed(lines + 2, lane.window);
#pragma GCC unroll 6
    for (int j = 0; j < 6; ++j) {
        lane.out[SBLIMIT * j] = lane.overlap[j];
        lane.out[SBLIMIT * (6 + j)] = lane.overlap[6 + j] + z0[j];
        lane.out[SBLIMIT * (12 + j)] = lane.overlap[12 + j] + z0[6 + j] + z1[j];
        lane.next[j] = z1[6 + j] + z2[j];
        lane.next[6 + j] = z2[6 + j];
        lane.next[12 + j] = 0.0f;
    }
}

} // namespace

extern "C" void III_hybrid(PMPSTR mp, real fsIn[SBLIMIT][SSLIMIT], real tsOut[SSLIMIT][SBLIMIT],
                           int ch, struct gr_info_s* gr_infos) {
    // Each channel has two blocks of overlap that swap roles every granule.
    const int current = mp->hybrid_blc[ch];
    mp->hybrid_blc[ch] = 1 - current;
    real* overlap = mp->hybrid_block[current][ch];
    real* next = mp->hybrid_block[1 - current][ch];
    const auto lane = [&](int sb, int blockType) {
        return Lane{overlap + kLines * sb, next + kLines * sb, Window(blockType, sb),
                    &tsOut[0][sb]};
    };

    // Subbands go in pairs, so that a pair's second one is transformed even past the highest
    // subband with lines; a mixed block's lowest pair is a long one, whatever its block type.
    const int blockType = static_cast<int>(gr_infos->block_type);
    const int lastWithLines = static_cast<int>(gr_infos->maxb);
    int sb = 0;
    if (gr_infos->mixed_block_flag) {
        for (; sb < 2; ++sb)
            LongBlock(fsIn[sb], lane(sb, 0));
    }
    for (; sb < lastWithLines; sb += 2) {
        for (int i = sb; i < sb + 2; ++i) {
            if (blockType == 2)
                ShortBlock(fsIn[i], lane(i, blockType));
            else
                LongBlock(fsIn[i], lane(i, blockType));
        }
    }

    // The subbands above have no lines: what the granule before left passes through alone.
    for (; sb < SBLIMIT; ++sb) {
        const Lane silent = lane(sb, 0);
        for (int k = 0; k < kLines; ++k) {
            silent.out[SBLIMIT * k] = silent.overlap[k];
            silent.next[k] = 0.0f;
        }
    }
}
