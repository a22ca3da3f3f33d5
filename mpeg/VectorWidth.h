// Which vectors the decoder's hot loops use: AVX2 where the processor has it, SSE2 otherwise.
// Every width gives the very same bits; the VELORIN_SIMD environment variable, read once, can
// ask for "sse2" where AVX2 would be used, so that tests run each width in turn. A width the
// processor lacks is never used.
#pragma once

namespace velorin_mpeg {

bool UseAvx2();

// "avx2" or "sse2".
const char* VectorWidthName();

} // namespace velorin_mpeg
