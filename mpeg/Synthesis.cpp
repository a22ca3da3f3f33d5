// The polyphase synthesis window: the last step of decoding, which turns each granule's 32
// subband samples per channel into 32 PCM samples. It takes the place of the decoder's own in
// the library built from lame's source, and must give the same bits: every sum is made in the
// order the decoder makes it, in single precision, and the build forbids contraction into
// fused multiply-adds.

extern "C" {
#include "dct64_i386.h"
#include "decode_i386.h"
#include "tabinit.h"
}

namespace {

// Subband samples of one granule, and the stride between rows of the window and the ring.
constexpr int kSubbands = 32;
constexpr int kRingRow = 0x10;
constexpr int kWindowRow = 0x20;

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

// Outputs 0 to 15: the window's row against the ring's, signs alternating.
inline real Alternating(const real* window, const real* ring) {
    real sum = window[0] * ring[0];
#pragma GCC unroll 8
    for (int k = 1; k < kRingRow - 1; k += 2) {
        sum -= window[k] * ring[k];
        sum += window[k + 1] * ring[k + 1];
    }
    sum -= window[kRingRow - 1] * ring[kRingRow - 1];
    return sum;
}

// Output 16: the even taps only, all added.
inline real EvenTaps(const real* window, const real* ring) {
    real sum = window[0] * ring[0];
#pragma GCC unroll 8
    for (int k = 2; k < kRingRow; k += 2)
        sum += window[k] * ring[k];
    return sum;
}

// Outputs 17 to 31: the window read backwards from one before `window`, all taps subtracted, the
// last one taken from `window` itself.
inline real Mirrored(const real* window, const real* ring) {
    real sum = -window[-1] * ring[0];
#pragma GCC unroll 16
    for (int k = 1; k < kRingRow - 1; ++k)
        sum -= window[-1 - k] * ring[k];
    sum -= window[0] * ring[kRingRow - 1];
    return sum;
}

template <class Sample>
int Synthesise(PMPSTR mp, real* bandPtr, int channel, unsigned char* out, int* pnt) {
    // Stereo samples interleave: each channel writes every other one.
    constexpr int kStep = 2;
    auto* samples = reinterpret_cast<Sample*>(out + *pnt);
    int clipped = 0;

    // The ring of dct64 outputs moves one place a granule; the left channel moves it, and the
    // right one, decoded after it, uses the same place.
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
        dct64(ring[1] + ((bo + 1) & 0xf), ring[0] + bo, bandPtr);
    } else {
        b0 = ring[1];
        bo1 = bo + 1;
        dct64(ring[0] + bo, ring[1] + bo + 1, bandPtr);
    }
    mp->synth_bo = bo;

    const real* window = decwin + 16 - bo1;
    for (int j = 0; j < 16; ++j, b0 += kRingRow, window += kWindowRow, samples += kStep)
        Store(samples, Alternating(window, b0), clipped);
    Store(samples, EvenTaps(window, b0), clipped);
    b0 -= kRingRow;
    window -= kWindowRow;
    samples += kStep;
    window += bo1 << 1;
    for (int j = 0; j < 15; ++j, b0 -= kRingRow, window -= kWindowRow, samples += kStep)
        Store(samples, Mirrored(window, b0), clipped);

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

} // extern "C"
