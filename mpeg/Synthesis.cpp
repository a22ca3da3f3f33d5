// The polyphase synthesis: the last step of decoding, which turns each granule's 32 subband
// samples per channel into 32 PCM samples. It takes the place of the decoder's own in the
// library built from lame's source, and must give the same bits: every sum is made in the order
// the decoder makes it, in single precision, and the build forbids contraction into fused
// multiply-adds.

#include "WindowSums.h"

extern "C" {
#include "dct64_i386.h"
#include "decode_i386.h"
}

namespace {

using velorin_mpeg::kRingColumn;
using velorin_mpeg::WindowSums;

// Subband samples of one granule.
constexpr int kSubbands = 32;

// A 16-bit sample: the sum is widened to double before the half is added, so rounding is half
// away from zero on the double; what does not fit is clipped and counted.
inline void Store(short* out, real sum, int& clipped) {
    if (sum > 32767.0) {
        *out = 0x7fff;
        ++clipped;
    } else if (sum < -32768.0) {
        *out = -0x8000;
        ++clipped;
    } else {
        const double widened = sum;
        *out = static_cast<short>(sum > 0 ? widened + 0.5 : widened - 0.5);
    }
}

inline void Store(real* out, real sum, int&) {
    *out = sum;
}

template <class Sample>
int Synthesise(PMPSTR mp, real* bandPtr, int channel, unsigned char* out, int* pnt) {
    // Stereo samples interleave: each channel writes every other one.
    constexpr int kStep = 2;
    auto* samples = reinterpret_cast<Sample*>(out + *pnt);

    // The ring of dct64 outputs moves one column a granule; the left channel moves it, and the
    // right one, decoded after it, uses the same column.
    int bo = mp->synth_bo;
    real(*ring)[0x110];
    if (channel == 0) {
        bo = (bo - 1) & 0xf;
        ring = mp->synth_buffs[0];
    } else {
        ++samples;
        ring = mp->synth_buffs[1];
    }
    const real* b0;
    int bo1;
    if (bo & 1) {
        b0 = ring[0];
        bo1 = bo;
        dct64(ring[1] + ((bo + 1) & 0xf) * kRingColumn, ring[0] + bo * kRingColumn, bandPtr);
    } else {
        b0 = ring[1];
        bo1 = bo + 1;
        dct64(ring[0] + bo * kRingColumn, ring[1] + (bo + 1) * kRingColumn, bandPtr);
    }
    mp->synth_bo = bo;

    real sums[kSubbands];
    WindowSums(b0, bo1, sums);
    int clipped = 0;
    for (int i = 0; i < kSubbands; ++i)
        Store(samples + kStep * i, sums[i], clipped);

    *pnt += kSubbands * kStep * static_cast<int>(sizeof(Sample));
    return clipped;
}

// One channel alone: synthesised as the left one of a pair, then packed.
template <class Sample> int SynthesiseMono(PMPSTR mp, real* bandPtr, unsigned char* out, int* pnt) {
    Sample pair[2 * kSubbands];
    int start = 0;
    const int clipped =
        Synthesise<Sample>(mp, bandPtr, 0, reinterpret_cast<unsigned char*>(pair), &start);
    auto* samples = reinterpret_cast<Sample*>(out + *pnt);
    for (int i = 0; i < kSubbands; ++i)
        samples[i] = pair[2 * i];
    *pnt += kSubbands * static_cast<int>(sizeof(Sample));
    return clipped;
}

} // namespace

extern "C" {

int synth_1to1(PMPSTR mp, real* bandPtr, int channel, unsigned char* out, int* pnt) {
    return Synthesise<short>(mp, bandPtr, channel, out, pnt);
}

int synth_1to1_unclipped(PMPSTR mp, real* bandPtr, int channel, unsigned char* out, int* pnt) {
    return Synthesise<real>(mp, bandPtr, channel, out, pnt);
}

int synth_1to1_mono(PMPSTR mp, real* bandPtr, unsigned char* out, int* pnt) {
    return SynthesiseMono<short>(mp, bandPtr, out, pnt);
}

int synth_1to1_mono_unclipped(PMPSTR mp, real* bandPtr, unsigned char* out, int* pnt) {
    return SynthesiseMono<real>(mp, bandPtr, out, pnt);
}

// Exported for the tests, which run each width in turn.
const char* velorin_synthesis_width() {
    return velorin_mpeg::WindowSumsWidth();
}

} // extern "C"
