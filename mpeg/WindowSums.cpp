#include "WindowSums.h"

#include <immintrin.h>

#include "VectorWidth.h"

extern "C" {
#include "tabinit.h"
}

namespace velorin_mpeg {
namespace {

static_assert(sizeof(real) == sizeof(float), "the vectors hold single-precision samples");

constexpr int kTaps = 16;
constexpr int kWindowRow = 32;

// The window for one offset, laid out tap by tap so that a vector load takes one tap of
// consecutive outputs, with each term's sign folded into its weight: the decoder subtracts a
// product where these add the product of the negated weight, which is the same number.
struct alignas(64) Weights {
    // Outputs 0 to 15 read ring rows 0 to 15.
    float low[kTaps][16];
    // Outputs 31 down to 17 read ring rows 1 to 15; the last lane, row 16, is never used.
    float high[kTaps][16];
    // Output 16 reads ring row 16 with the even taps only.
    float middle[kTaps / 2];
};

// One set of weights per odd offset 1 to 15, made from the decoder's window once it is built.
// Made once, on the first granule, and kept out of line: built into its lookup, it made every
// granule's call save and restore the registers the building takes.
struct WindowTable {
    Weights byOffset[8];

    [[gnu::noinline]] WindowTable() {
        for (int bo1 = 1; bo1 < 16; bo1 += 2) {
            Weights& w = byOffset[bo1 / 2];
            for (int j = 0; j < 16; ++j) {
                const real* window = decwin + 16 - bo1 + kWindowRow * j;
                for (int k = 0; k < kTaps; ++k)
                    w.low[k][j] = k % 2 == 0 ? window[k] : -window[k];
            }
            const real* middle = decwin + 16 - bo1 + kWindowRow * 16;
            for (int k = 0; k < kTaps; k += 2)
                w.middle[k / 2] = middle[k];
            for (int row = 1; row < 16; ++row) {
                // Output 32 - row reads the window backwards from one before this point, its
                // last tap from the point itself.
                const real* window = decwin + 16 + bo1 + kWindowRow * row;
                for (int k = 0; k < kTaps - 1; ++k)
                    w.high[k][row - 1] = -window[-1 - k];
                w.high[kTaps - 1][row - 1] = -window[0];
            }
            for (int k = 0; k < kTaps; ++k)
                w.high[k][15] = 0;
        }
    }
};

const Weights& WeightsFor(int bo1) {
    static const WindowTable table;
    return table.byOffset[bo1 / 2];
}

// Output 16, alone: its eight terms don't fill a vector, and it is one sum in 32.
real MiddleSum(const real* ring, const Weights& w) {
    real sum = w.middle[0] * ring[16];
    for (int k = 2; k < kTaps; k += 2)
        sum += w.middle[k / 2] * ring[k * kRingColumn + 16];
    return sum;
}

// Outputs 31 down to 17 from the second half's rows 1 to 15; output 16 after them, as row 16's
// lane is no output.
void PlaceSecondHalf(const float high[16], real middle, real sums[32]) {
    for (int i = 0; i < 16; i += 4) {
        const __m128 four = _mm_load_ps(high + 12 - i);
        _mm_storeu_ps(sums + 16 + i, _mm_shuffle_ps(four, four, _MM_SHUFFLE(0, 1, 2, 3)));
    }
    sums[16] = middle;
}

// Sums for 16 consecutive rows starting at `row`, four lanes at a time.
void RowSumsSse2(const real* ring, int row, const float weights[kTaps][16], float out[16]) {
    for (int lane = 0; lane < 16; lane += 4) {
        const real* r = ring + row + lane;
        __m128 sum = _mm_mul_ps(_mm_load_ps(&weights[0][lane]), _mm_loadu_ps(r));
#pragma GCC unroll 15
        for (int k = 1; k < kTaps; ++k)
            sum = _mm_add_ps(
                sum, _mm_mul_ps(_mm_load_ps(&weights[k][lane]), _mm_loadu_ps(r + k * kRingColumn)));
        _mm_storeu_ps(out + lane, sum);
    }
}

__attribute__((target("avx2"))) void RowSumsAvx2(const real* ring, int row,
                                                 const float weights[kTaps][16], float out[16]) {
    for (int lane = 0; lane < 16; lane += 8) {
        const real* r = ring + row + lane;
        __m256 sum = _mm256_mul_ps(_mm256_load_ps(&weights[0][lane]), _mm256_loadu_ps(r));
#pragma GCC unroll 15
        for (int k = 1; k < kTaps; ++k)
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_load_ps(&weights[k][lane]),
                                                   _mm256_loadu_ps(r + k * kRingColumn)));
        _mm256_storeu_ps(out + lane, sum);
    }
}

// The sums at one width: rows 0 to 15 for the first half of the outputs, 1 to 16 for the second.
template <void (*rowSums)(const real*, int, const float[kTaps][16], float[16])>
void WindowSumsWith(const real* ring, int bo1, real sums[32]) {
    const Weights& w = WeightsFor(bo1);
    alignas(32) float high[16];
    rowSums(ring, 0, w.low, sums);
    rowSums(ring, 1, w.high, high);
    PlaceSecondHalf(high, MiddleSum(ring, w), sums);
}

using Sums = void (*)(const real*, int, real*);

Sums ChosenWidth() {
    return UseAvx2() ? WindowSumsWith<RowSumsAvx2> : WindowSumsWith<RowSumsSse2>;
}

} // namespace

void WindowSums(const real* ring, int bo1, real sums[32]) {
    static const Sums sumsAtWidth = ChosenWidth();
    sumsAtWidth(ring, bo1, sums);
}

} // namespace velorin_mpeg
