// The inverse MDCT of the hybrid filterbank: each subband's 18 frequency lines of a granule become
// 36 windowed time values; the first 18, added to what the granule before left for them, go to the
// synthesis window, and the last 18 wait for the granule after. It takes the place of the
// decoder's own in the library built from lame's source, and gives the same bits: every sum,
// difference and product is made in the decoder's order, in single precision.
//
// Four neighbouring subbands go through the transform side by side, one in each lane of an SSE
// vector; each lane makes its subband's operations exactly as the decoder makes them one subband
// at a time.

#include <algorithm>
#include <array>

#include <xmmintrin.h>

extern "C" {
#include "Hybrid.h"
#include "Layer3Tables.h"
}

namespace {

// Frequency lines, and time values, per subband and granule.
constexpr int kLines = SSLIMIT;
// Subbands a vector holds.
constexpr int kWidth = 4;
constexpr int kLongWindow = 36;
constexpr int kShortWindow = 12;
constexpr int kShortType = 2;

// One value of four neighbouring subbands. (__m128 itself carries an attribute that a template
// argument drops, with a warning.)
using Lanes = float __attribute__((vector_size(16)));

// Values that every subband's row shares: the time samples, the overlap of the granule before and
// the one kept for the granule after. The time samples go to the synthesis window in rows of all
// 32 subbands, and the overlap is kept in the same rows, so that four subbands' values are side by
// side. (The decoder keeps its overlap a subband at a time; nothing but this step reads it.)
class Rows {
public:
    explicit Rows(real* first) : m_first{first} {}
    // The same rows, from the given subband on.
    Rows From(int subband) const { return Rows{m_first + subband}; }
    real* Row(int row) const { return m_first + SBLIMIT * row; }
    Lanes Load(int row) const { return _mm_loadu_ps(Row(row)); }
    void Store(int row, Lanes values) const { _mm_storeu_ps(Row(row), values); }

private:
    real* m_first;
};

// Where one group of four subbands reads and writes, from the first of the four on.
struct Group {
    Rows overlap;
    Rows next;
    Rows out;
};

// The lines of four subbands, turned so that each vector holds one line of all four.
std::array<Lanes, kLines> LoadLines(const real (*lines)[SSLIMIT]) {
    std::array<Lanes, kLines> x;
#pragma GCC unroll 4
    for (int k = 0; k < 16; k += 4) {
        Lanes a = _mm_loadu_ps(&lines[0][k]);
        Lanes b = _mm_loadu_ps(&lines[1][k]);
        Lanes c = _mm_loadu_ps(&lines[2][k]);
        Lanes d = _mm_loadu_ps(&lines[3][k]);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        x[k] = a;
        x[k + 1] = b;
        x[k + 2] = c;
        x[k + 3] = d;
    }
    // The last two lines of each subband, which a load of four would read past.
    const auto lastTwo = [&](int subband) {
        return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&lines[subband][16]));
    };
    const Lanes low = _mm_unpacklo_ps(lastTwo(0), lastTwo(1));
    const Lanes high = _mm_unpacklo_ps(lastTwo(2), lastTwo(3));
    x[16] = _mm_movelh_ps(low, high);
    x[17] = _mm_movehl_ps(high, low);
    return x;
}

// Four subbands' window of `length` values, side by side. Odd subbands take the window with every
// other sign flipped: it undoes the frequency inversion the analysis filterbank leaves in them.
// The pair of subbands after the first pair may take a window of another block type.
template <int length> std::array<Lanes, length> Windows(int firstType, int secondType) {
    std::array<Lanes, length> w;
#pragma GCC unroll 9
    for (int i = 0; i < length; i += kWidth) {
        Lanes a = _mm_loadu_ps(&win[firstType][i]);
        Lanes b = _mm_loadu_ps(&win1[firstType][i]);
        Lanes c = _mm_loadu_ps(&win[secondType][i]);
        Lanes d = _mm_loadu_ps(&win1[secondType][i]);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        w[i] = a;
        w[i + 1] = b;
        w[i + 2] = c;
        w[i + 3] = d;
    }
    return w;
}

// The 36-point transform comes down to two 9-point DCTs, of the even and of the odd lines. Their
// outputs come in mirrored pairs built from two shared sums each: one over the inputs of odd index,
// one over those of even index; the middle output is an alternating sum.
struct NinePoint {
    std::array<Lanes, 4> odd;
    std::array<Lanes, 4> even;
    Lanes alternating;
};

inline NinePoint NinePointSums(const std::array<Lanes, 9>& x) {
    std::array<Lanes, 9> c;
#pragma GCC unroll 9
    for (int i = 1; i < 9; ++i)
        c[i] = _mm_set1_ps(COS9[i]);
    const Lanes x3 = x[3] * c[3];
    const Lanes x6 = x[6] * c[6];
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

// Four of the 36 outputs from the parts the even and the odd lines give: their sum makes two values
// for the next granule, their difference two time samples now.
inline void EmitPair(const Group& g, const Lanes* w, int v, Lanes fromEvenLines,
                     Lanes fromOddLines) {
    const Lanes sum = fromEvenLines + fromOddLines;
    g.next.Store(9 + v, sum * w[27 + v]);
    g.next.Store(8 - v, sum * w[26 - v]);
    const Lanes difference = fromEvenLines - fromOddLines;
    g.out.Store(8 - v, g.overlap.Load(8 - v) + difference * w[8 - v]);
    g.out.Store(9 + v, g.overlap.Load(9 + v) + difference * w[9 + v]);
}

[[gnu::flatten]] void LongBlocks(const real (*lines)[SSLIMIT], const Group& g,
                                 const Lanes* window) {
    // Each line adds the one below it, then each odd line the odd one below that: the folding that
    // turns the 36-point transform into two 9-point ones.
    std::array<Lanes, kLines> in = LoadLines(lines);
#pragma GCC unroll 18
    for (int k = kLines - 1; k > 0; --k)
        in[k] += in[k - 1];
#pragma GCC unroll 9
    for (int k = kLines - 1; k > 2; k -= 2)
        in[k] += in[k - 2];

    std::array<Lanes, 9> evenLines;
    std::array<Lanes, 9> oddLines;
#pragma GCC unroll 9
    for (int i = 0; i < 9; ++i) {
        evenLines[i] = in[2 * i];
        oddLines[i] = in[2 * i + 1];
    }
    const NinePoint a = NinePointSums(evenLines);
    const NinePoint b = NinePointSums(oddLines);
#pragma GCC unroll 4
    for (int v = 0; v < 4; ++v) {
        EmitPair(g, window, v, a.odd[v] + a.even[v],
                 (b.odd[v] + b.even[v]) * _mm_set1_ps(tfcos36[v]));
        EmitPair(g, window, 8 - v, a.even[v] - a.odd[v],
                 (b.even[v] - b.odd[v]) * _mm_set1_ps(tfcos36[8 - v]));
    }
    EmitPair(g, window, 4, a.alternating, b.alternating * _mm_set1_ps(tfcos36[4]));
}

// One of a short block's three 12-point transforms, over every third line from `first`, windowed.
inline std::array<Lanes, kShortWindow> ShortWindowed(const std::array<Lanes, kLines>& in, int first,
                                                     const Lanes* w) {
    std::array<Lanes, 6> x;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i)
        x[i] = in[first + 3 * i];
    const Lanes cos6_1 = _mm_set1_ps(COS6_1);
    const Lanes cos6_2 = _mm_set1_ps(COS6_2);
    const Lanes s1 = x[1] + x[0];
    const Lanes s2 = (x[2] + x[1]) * cos6_1;
    const Lanes s3 = x[3] + x[2];
    const Lanes s4 = x[4] + x[3];
    const Lanes s5 = x[5] + x[4] + s3;
    const Lanes s13 = (s3 + s1) * cos6_1;

    const Lanes d = x[0] - s4;
    const Lanes e = (s1 - s5) * _mm_set1_ps(tfcos12[1]);
    const Lanes t0 = d + e;
    const Lanes t1 = d - e;

    const Lanes p = x[0] + s4 * cos6_2;
    const Lanes q = s1 + s5 * cos6_2;
    const Lanes pPlus = p + s2;
    const Lanes pMinus = p - s2;
    const Lanes qPlus = (q + s13) * _mm_set1_ps(tfcos12[0]);
    const Lanes qMinus = (q - s13) * _mm_set1_ps(tfcos12[2]);
    const Lanes y0 = pMinus - qMinus;
    const Lanes y2 = pMinus + qMinus;
    const Lanes y3 = pPlus + qPlus;
    const Lanes y4 = pPlus - qPlus;
    return {y0 * w[0], t1 * w[1], y4 * w[2], y4 * w[3], t1 * w[4],  y0 * w[5],
            y2 * w[6], t0 * w[7], y3 * w[8], y3 * w[9], t0 * w[10], y2 * w[11]};
}

// The three short transforms sit six values apart from the sixth on: the first six outputs are
// the granule before's alone, and the last six of the next granule's values are silence.
[[gnu::flatten]] void ShortBlocks(const real (*lines)[SSLIMIT], const Group& g,
                                  const Lanes* window) {
    const std::array<Lanes, kLines> in = LoadLines(lines);
    const std::array<Lanes, kShortWindow> z0 = ShortWindowed(in, 0, window);
    const std::array<Lanes, kShortWindow> z1 = ShortWindowed(in, 1, window);
    const std::array<Lanes, kShortWindow> z2 = ShortWindowed(in, 2, window);
#pragma GCC unroll 6
    for (int j = 0; j < 6; ++j) {
        g.out.Store(j, g.overlap.Load(j));
        g.out.Store(6 + j, g.overlap.Load(6 + j) + z0[j]);
        g.out.Store(12 + j, g.overlap.Load(12 + j) + z0[6 + j] + z1[j]);
        g.next.Store(j, z1[6 + j] + z2[j]);
        g.next.Store(6 + j, z2[6 + j]);
        g.next.Store(12 + j, _mm_setzero_ps());
    }
}

// A mixed block's lowest pair of subbands is a long one in a group whose other pair is short:
// the long transform runs aside, and its lanes of the lowest pair replace the short ones.
void MixedLowestPair(real fsIn[SBLIMIT][SSLIMIT], const Group& g) {
    std::array<real, kLines * SBLIMIT> next;
    std::array<real, kLines * SBLIMIT> out;
    const Group aside{g.overlap, Rows{next.data()}, Rows{out.data()}};
    LongBlocks(fsIn, aside, Windows<kLongWindow>(0, 0).data());
    for (int k = 0; k < kLines; ++k) {
        std::copy_n(aside.next.Row(k), 2, g.next.Row(k));
        std::copy_n(aside.out.Row(k), 2, g.out.Row(k));
    }
}

} // namespace

extern "C" void III_hybrid(PMPSTR mp, real fsIn[SBLIMIT][SSLIMIT], real tsOut[SSLIMIT][SBLIMIT],
                           int ch, struct gr_info_s* gr_infos) {
    // Each channel has two blocks of overlap that swap roles every granule.
    const int current = mp->hybrid_blc[ch];
    mp->hybrid_blc[ch] = 1 - current;
    const Rows overlap{mp->hybrid_block[current][ch]};
    const Rows next{mp->hybrid_block[1 - current][ch]};
    const Rows out{&tsOut[0][0]};
    const auto group = [&](int sb) { return Group{overlap.From(sb), next.From(sb), out.From(sb)}; };

    // Subbands are transformed in pairs, so that a pair's second one is transformed even past the
    // highest subband with lines; a mixed block's lowest pair is a long one, whatever its block
    // type. Whole groups of four are transformed: the subbands past the pairs are set right below.
    const int blockType = static_cast<int>(gr_infos->block_type);
    const bool mixed = gr_infos->mixed_block_flag != 0;
    const int transformed = std::max(mixed ? 2 : 0, (static_cast<int>(gr_infos->maxb) + 1) & ~1);
    if (blockType == kShortType) {
        const std::array<Lanes, kShortWindow> window =
            Windows<kShortWindow>(kShortType, kShortType);
        for (int sb = 0; sb < transformed; sb += kWidth)
            ShortBlocks(fsIn + sb, group(sb), window.data());
        if (mixed)
            MixedLowestPair(fsIn, group(0));
    } else {
        const std::array<Lanes, kLongWindow> window = Windows<kLongWindow>(blockType, blockType);
        int sb = 0;
        if (mixed) {
            LongBlocks(fsIn, group(0), Windows<kLongWindow>(0, blockType).data());
            sb = kWidth;
        }
        for (; sb < transformed; sb += kWidth)
            LongBlocks(fsIn + sb, group(sb), window.data());
    }

    // The subbands above have no lines: what the granule before left passes through alone.
    for (int k = 0; k < kLines; ++k) {
        for (int sb = transformed; sb < SBLIMIT; ++sb) {
            out.Row(k)[sb] = overlap.Row(k)[sb];
            next.Row(k)[sb] = 0.0f;
        }
    }
}
