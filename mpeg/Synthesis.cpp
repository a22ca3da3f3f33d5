// The polyphase synthesis: the last step of decoding, which turns each granule's 32 subband
// samples per channel into 32 PCM samples. It takes the place of the decoder's own in the
// library built from lame's source, and must give the same bits: every sum is made in the order
// the decoder makes it, in single precision, and the build forbids contraction into fused
// multiply-adds.

#include <cstring>

#include "SampleConversion.h"
#include "VectorWidth.h"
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

int ToSamples(const real sums[kSubbands], short samples[kSubbands]) {
    return velorin_mpeg::ToShorts(sums, samples);
}

int ToSamples(const real sums[kSubbands], real samples[kSubbands]) {
    std::memcpy(samples, sums, kSubbands * sizeof(real));
    return 0;
}

// One granule's 32 samples of one channel, in order; returns how many were clipped.
template <class Sample> int Synthesise(PMPSTR mp, real* bandPtr, int channel, Sample* samples) {
    // The ring of dct64 outputs moves one column a granule; the left channel moves it, and the
    // right one, decoded after it, uses the same column.
    int bo = mp->synth_bo;
    real(*ring)[0x110];
    if (channel == 0) {
        bo = (bo - 1) & 0xf;
        ring = mp->synth_buffs[0];
    } else {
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
    return ToSamples(sums, samples);
}

// Stereo samples interleave: each channel writes every other one.
template <class Sample>
int SynthesiseStereo(PMPSTR mp, real* bandPtr, int channel, unsigned char* out, int* pnt) {
    Sample block[kSubbands];
    const int clipped = Synthesise(mp, bandPtr, channel, block);
    auto* samples = reinterpret_cast<Sample*>(out + *pnt) + channel;
    for (int i = 0; i < kSubbands; ++i)
        samples[2 * i] = block[i];
    *pnt += kSubbands * 2 * static_cast<int>(sizeof(Sample));
    return clipped;
}

// One channel alone: synthesised as the left one of a pair.
template <class Sample> int SynthesiseMono(PMPSTR mp, real* bandPtr, unsigned char* out, int* pnt) {
    Sample block[kSubbands];
    const int clipped = Synthesise(mp, bandPtr, 0, block);
    std::memcpy(out + *pnt, block, sizeof(block));
    *pnt += static_cast<int>(sizeof(block));
    return clipped;
}

} // namespace

extern "C" {

int synth_1to1(PMPSTR mp, real* bandPtr, int channel, unsigned char* out, int* pnt) {
    return SynthesiseStereo<short>(mp, bandPtr, channel, out, pnt);
}

int synth_1to1_unclipped(PMPSTR mp, real* bandPtr, int channel, unsigned char* out, int* pnt) {
    return SynthesiseStereo<real>(mp, bandPtr, channel, out, pnt);
}

int synth_1to1_mono(PMPSTR mp, real* bandPtr, unsigned char* out, int* pnt) {
    return SynthesiseMono<short>(mp, bandPtr, out, pnt);
}

int synth_1to1_mono_unclipped(PMPSTR mp, real* bandPtr, unsigned char* out, int* pnt) {
    return SynthesiseMono<real>(mp, bandPtr, out, pnt);
}

// Exported for the tests, which run each width in turn.
const char* velorin_synthesis_width() {
    return velorin_mpeg::VectorWidthName();
}

} // extern "C"
