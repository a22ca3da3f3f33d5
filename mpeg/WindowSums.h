// The synthesis window's 32 sums of 16 products for one granule of one channel, made for
// several outputs side by side with the widest vectors the processor has (VectorWidth.h). Each
// output's sum is still made term by term in the decoder's order, a multiplication then an
// addition, so every width gives the very same bits.
#pragma once

extern "C" {
// Before LAME's headers, which read it.
#include <config.h>

#include "common.h"
}

namespace velorin_mpeg {

// Values of one ring column: rows 0 to 16. The ring stores a granule's dct64 outputs down a
// column, so that the window reads one row's worth of consecutive outputs at a time.
constexpr int kRingColumn = 17;

// The 32 sums for the ring `ring` (16 columns) and the window's offset `bo1` (odd, 1 to 15).
void WindowSums(const real* ring, int bo1, real sums[32]);

} // namespace velorin_mpeg
