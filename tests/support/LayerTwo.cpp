#include "tests/support/LayerTwo.h"

#include <array>
#include <cstdint>

#include "tests/support/ByteWriters.h"

namespace {

// 144 * 192000 / 48000: a whole number of bytes, so no frame needs the padding byte.
constexpr std::size_t kFrameSize = 576;

// FF FD: sync, MPEG-1, Layer II, no CRC. A4: 192 kbit/s, 48 kHz, no padding. 00: stereo.
constexpr std::array<unsigned, 4> kHeader = {0xFF, 0xFD, 0xA4, 0x00};

// 48 kHz at 96 kbit/s a channel selects the allocation table with 27 subbands. Its allocation
// fields are 4 bits wide in subbands 0 to 10, 3 bits in 11 to 22 and 2 bits in 23 to 26.
constexpr int kSubbands = 27;
int AllocationBits(int subband) {
    return subband < 11 ? 4 : subband < 23 ? 3 : 2;
}

// Allocation 2 in the lowest subbands quantises to 7 steps, each sample a plain 3-bit code;
// code 3 is zero and codes 0 and 6 are -6/7 and +6/7 of the scale factor.
constexpr unsigned kSevenSteps = 2;
constexpr int kSampleBits = 3;
// Scale factor index 9 is 2^(1 - 9/3) = 1/4, a peak near a fifth of full scale.
constexpr unsigned kScaleFactor = 9;
// scfsi 2: one scale factor serves all three parts of the frame.
constexpr unsigned kOneScaleFactor = 2;

// The subband runs at 48000 / 32 = 1500 samples a second, so a period of 4 subband samples is
// 375 Hz and one of 6 is 250 Hz. Both divide the 36 samples of a frame, so every frame carries
// the same codes and the tone runs on unbroken across frames.
constexpr std::array<unsigned, 4> kLeftPeriod = {3, 6, 3, 0};
constexpr std::array<unsigned, 6> kRightPeriod = {3, 6, 6, 3, 0, 0};
constexpr std::size_t kSamplesPerSubband = 36;

// Only subband 0 carries audio, in both channels; every other allocation is 0, which leaves
// those subbands without scale factors or samples.
Bytes ToneFrame() {
    Bytes frame;
    BitWriter bits(frame);
    for (unsigned byte : kHeader)
        bits.Put(byte, 8);
    for (int subband = 0; subband < kSubbands; ++subband) {
        for (int channel = 0; channel < 2; ++channel)
            bits.Put(subband == 0 ? kSevenSteps : 0, AllocationBits(subband));
    }
    bits.Put(kOneScaleFactor, 2);
    bits.Put(kOneScaleFactor, 2);
    bits.Put(kScaleFactor, 6);
    bits.Put(kScaleFactor, 6);
    // Samples come in 12 groups of three per subband, left before right.
    for (std::size_t sample = 0; sample < kSamplesPerSubband; sample += 3) {
        for (std::size_t s = sample; s < sample + 3; ++s)
            bits.Put(kLeftPeriod[s % kLeftPeriod.size()], kSampleBits);
        for (std::size_t s = sample; s < sample + 3; ++s)
            bits.Put(kRightPeriod[s % kRightPeriod.size()], kSampleBits);
    }
    frame.resize(kFrameSize, 0);
    return frame;
}

} // namespace

Bytes LayerTwoToneStream(int frames) {
    const Bytes frame = ToneFrame();
    Bytes stream;
    for (int i = 0; i < frames; ++i)
        stream.insert(stream.end(), frame.begin(), frame.end());
    return stream;
}
