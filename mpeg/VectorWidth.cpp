/*
 * Decides on the first call whether to use AVX2, then caches the answer. It is true only when the
 * processor supports AVX2 and VELORIN_SIMD is not "sse2".
 */
#include "VectorWidth.h"

#include <cstdlib>
#include <cstring>

namespace velorin_mpeg {

bool UseAvx2() {
    static const bool avx2 = [] {
        const char* asked = std::getenv("VELORIN_SIMD");
        return __builtin_cpu_supports("avx2") &&
               (asked == nullptr || std::strcmp(asked, "sse2") != 0);
    }();
    return avx2;
}

const char* VectorWidthName() {
    return UseAvx2() ? "avx2" : "sse2";
}

} // namespace velorin_mpeg
