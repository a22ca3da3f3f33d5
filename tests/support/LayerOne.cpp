#include "tests/support/LayerOne.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tests/support/ByteWriters.h"

namespace {

constexpr int kSubbands = 32;
constexpr int kSamplesPerSubband = 12; // 12 samples in each of 32 subbands: 384 a frame
constexpr int kSlotBytes = 4;
constexpr int kScaleFactors = 63; // index 63 is not a scale factor
constexpr int kHeaderBits = 32;
constexpr int kCrcBits = 16;

// LAME's decoder reads every sample code through a 16-bit window that may start 7 bits into a
// byte, so it loses the top bits of codes wider than 9. Encoders may use up to 15 bits; these
// streams stop at 9 so that LAME decodes them as other decoders do.
constexpr int kWidestCode = 9;

// Bit-rate indexes 1 to 14; index 0 is free format.
constexpr std::array<int, 14> kMpeg1Rates = {32,  64,  96,  128, 160, 192, 224,
                                             256, 288, 320, 352, 384, 416, 448};
constexpr std::array<int, 14> kMpeg2Rates = {32,  48,  56,  64,  80,  96,  112,
                                             128, 144, 160, 176, 192, 224, 256};
constexpr std::array<int, 3> kMpeg1SampleRates = {44100, 48000, 32000};
constexpr std::array<int, 3> kMpeg2SampleRates = {22050, 24000, 16000};

template <std::size_t N> int IndexOf(const std::array<int, N>& table, int value) {
    const auto found = std::find(table.begin(), table.end(), value);
    return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

// Scale factor index i stands for 2^(1 - i/3): 2.0 down to about 1e-6.
double ScaleFactor(int index) {
    return std::pow(2.0, 1.0 - index / 3.0);
}

// The smallest scale factor that still holds the peak, so quantised samples use the whole range.
int ScaleIndexFor(double peak) {
    int index = 0;
    while (index + 1 < kScaleFactors && ScaleFactor(index + 1) >= peak)
        ++index;
    return index;
}

// A code of n bits has 2^n - 1 levels spread evenly over -1..1 of the scale factor; the all-ones
// code is never used.
unsigned Quantise(double normalised, int bits) {
    const double levels = std::pow(2.0, bits) - 1;
    const double code = std::floor((normalised * levels + levels - 1) / 2 + 0.5);
    return static_cast<unsigned>(std::clamp(code, 0.0, levels - 1));
}

// CRC-16 with generator 0x8005, fed most significant bit first, over count bits from bit from.
std::uint16_t Crc16(const Bytes& frame, std::size_t from, std::size_t count, std::uint16_t crc) {
    for (std::size_t bit = from; bit < from + count; ++bit) {
        const unsigned in = (frame[bit / 8] >> (7 - bit % 8)) & 1u;
        const bool feedback = (((crc >> 15) ^ in) & 1u) != 0;
        crc = static_cast<std::uint16_t>(crc << 1);
        if (feedback)
            crc ^= 0x8005;
    }
    return crc;
}

// Noise that is the same on every run and every platform.
class Noise {
public:
    double Next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t m_state = 0x5EED;
};

// The signal as the subbands see it: in subband k of channel c a tone, a tenth of its level in
// noise, and a level that swells and fades over about a second. Levels fall with frequency the
// way music's do, and the sum stays well clear of full scale.
class SubbandSignal {
public:
    explicit SubbandSignal(int sampleRate) : m_subbandRate(sampleRate / double(kSubbands)) {}

    double Sample(int channel, int subband, long t) {
        constexpr double kTwoPi = 2 * std::numbers::pi;
        const double time = static_cast<double>(t);
        const double tone = 0.37 + 0.23 * subband / double(kSubbands) + 0.11 * channel;
        const double swell =
            0.55 + 0.45 * std::sin(kTwoPi * (0.7 + 0.3 * channel) * time / m_subbandRate + subband);
        const double level = 0.12 / (1.0 + subband / 3.0) * swell;
        return level * (0.9 * std::sin(kTwoPi * tone * time + 1.3 * subband + channel) +
                        0.1 * m_noise.Next());
    }

private:
    double m_subbandRate;
    Noise m_noise;
};

struct Layout {
    int channels = 2;
    int bound = kSubbands; // subbands below it code each channel apart
    bool Shared(int subband) const { return subband >= bound; }
    int CodedChannels(int subband) const { return Shared(subband) ? 1 : channels; }
    int AllocationBits() const { return 4 * (bound * channels + kSubbands - bound); }
};

// One frame's coding. Above the bound channel 0's bits and samples serve both channels.
struct FrameCoding {
    std::array<std::array<int, 2>, kSubbands> bits{}; // per sample code, 0 when not coded
    std::array<std::array<int, 2>, kSubbands> scale{};
    std::array<std::array<std::array<double, kSamplesPerSubband>, 2>, kSubbands> value{};
};

// Hands out bits where the level above the quantisation noise is largest, until the frame is
// full: an encoder without a psychoacoustic model.
void Allocate(FrameCoding& coding, const Layout& layout, int budget) {
    for (;;) {
        int bestSubband = -1;
        int bestChannel = 0;
        double bestMargin = -1e9;
        int bestCost = 0;
        for (int sb = 0; sb < kSubbands; ++sb) {
            for (int ch = 0; ch < layout.CodedChannels(sb); ++ch) {
                const int bits = coding.bits[sb][ch];
                // A subband's first bits bring its scale factors and 2-bit codes along.
                const int scales = layout.Shared(sb) ? layout.channels : 1;
                const int cost =
                    bits == 0 ? 6 * scales + 2 * kSamplesPerSubband : kSamplesPerSubband;
                if (bits >= kWidestCode || cost > budget)
                    continue;
                int scale = coding.scale[sb][ch];
                if (layout.Shared(sb))
                    scale = std::min(scale, coding.scale[sb][1]);
                const double margin = 20 * std::log10(ScaleFactor(scale)) - 6.02 * bits;
                if (margin > bestMargin) {
                    bestMargin = margin;
                    bestSubband = sb;
                    bestChannel = ch;
                    bestCost = cost;
                }
            }
        }
        if (bestSubband < 0 || bestMargin < -100)
            return;
        int& bits = coding.bits[bestSubband][bestChannel];
        bits = bits == 0 ? 2 : bits + 1;
        budget -= bestCost;
    }
}

// One frame of the signal, each sample divided by its subband's scale factor. Above the bound
// the shared samples are the channels' mean shape, which each channel's own scale factor brings
// back to its level.
FrameCoding MeasuredFrame(SubbandSignal& signal, const Layout& layout, long frame) {
    FrameCoding coding;
    for (int sb = 0; sb < kSubbands; ++sb) {
        for (int ch = 0; ch < layout.channels; ++ch) {
            auto& values = coding.value[sb][ch];
            double peak = 0;
            for (int s = 0; s < kSamplesPerSubband; ++s) {
                values[s] = signal.Sample(ch, sb, frame * kSamplesPerSubband + s);
                peak = std::max(peak, std::abs(values[s]));
            }
            coding.scale[sb][ch] = ScaleIndexFor(peak);
            for (double& value : values)
                value /= ScaleFactor(coding.scale[sb][ch]);
        }
        for (int s = 0; layout.Shared(sb) && s < kSamplesPerSubband; ++s)
            coding.value[sb][0][s] = (coding.value[sb][0][s] + coding.value[sb][1][s]) / 2;
    }
    return coding;
}

// Allocation fields hold the code width less one; 0 means not coded.
unsigned AllocationField(int bits) {
    return bits == 0 ? 0u : unsigned(bits - 1);
}

Bytes CodedFrame(const std::array<unsigned, 4>& header, bool crc, const FrameCoding& coding,
                 const Layout& layout, std::size_t frameBytes) {
    Bytes frame;
    BitWriter writer(frame);
    for (unsigned byte : header)
        writer.Put(byte, 8);
    if (crc)
        writer.Put(0, kCrcBits); // filled in below, once the allocation it covers is written
    for (int sb = 0; sb < kSubbands; ++sb) {
        for (int ch = 0; ch < layout.CodedChannels(sb); ++ch)
            writer.Put(AllocationField(coding.bits[sb][ch]), 4);
    }
    for (int sb = 0; sb < kSubbands; ++sb) {
        for (int ch = 0; ch < layout.channels; ++ch) {
            if (coding.bits[sb][layout.Shared(sb) ? 0 : ch] != 0)
                writer.Put(unsigned(coding.scale[sb][ch]), 6);
        }
    }
    for (int s = 0; s < kSamplesPerSubband; ++s) {
        for (int sb = 0; sb < kSubbands; ++sb) {
            for (int ch = 0; ch < layout.CodedChannels(sb); ++ch) {
                if (const int bits = coding.bits[sb][ch]; bits != 0)
                    writer.Put(Quantise(coding.value[sb][ch][s], bits), bits);
            }
        }
    }
    frame.resize(frameBytes, 0);
    if (crc) {
        // The check covers the header's last 16 bits and the allocation fields after the CRC.
        std::uint16_t check = Crc16(frame, 16, 16, 0xFFFF);
        check = Crc16(frame, kHeaderBits + kCrcBits, std::size_t(layout.AllocationBits()), check);
        frame[4] = static_cast<unsigned char>(check >> 8);
        frame[5] = static_cast<unsigned char>(check);
    }
    return frame;
}

} // namespace

Bytes LayerOneStream(const LayerOneRecipe& recipe) {
    const bool mpeg1 = recipe.version == 1;
    const int rateIndex = IndexOf(mpeg1 ? kMpeg1Rates : kMpeg2Rates, recipe.bitrateKbps);
    const int sampleRateIndex =
        IndexOf(mpeg1 ? kMpeg1SampleRates : kMpeg2SampleRates, recipe.sampleRate);
    if ((recipe.version != 1 && recipe.version != 2) || rateIndex < 0 || sampleRateIndex < 0 ||
        recipe.modeExt < 0 || recipe.modeExt > 3)
        return {};
    const bool joint = recipe.mode == LayerOneMode::JointStereo;
    Layout layout;
    layout.channels = recipe.mode == LayerOneMode::Mono ? 1 : 2;
    if (joint)
        layout.bound = 4 * (recipe.modeExt + 1);

    // FF Fx: sync, the version bit, layer bits 11 for Layer I, and the protection bit, which is
    // 0 when a CRC follows.
    std::array<unsigned, 4> header = {
        0xFF, 0xF6u | (mpeg1 ? 0x08u : 0u) | (recipe.crc ? 0u : 1u),
        unsigned(recipe.freeFormat ? 0 : rateIndex + 1) << 4 | unsigned(sampleRateIndex) << 2,
        unsigned(recipe.mode) << 6 | (joint ? unsigned(recipe.modeExt) << 4 : 0u)};

    // A frame is a whole number of 4-byte slots, 12 * bit rate / sample rate of them; where that
    // isn't whole, a padding slot now and then keeps the average, as in any MPEG audio stream.
    const long slotsTimesRate = 12L * 1000 * recipe.bitrateKbps;
    const int slots = static_cast<int>(slotsTimesRate / recipe.sampleRate);
    long owed = 0;

    const long frames = std::lround(
        std::ceil(recipe.seconds * recipe.sampleRate / (kSubbands * kSamplesPerSubband)));
    SubbandSignal signal(recipe.sampleRate);
    Bytes stream;
    for (long frame = 0; frame < frames; ++frame) {
        owed += slotsTimesRate % recipe.sampleRate;
        const bool padding = owed >= recipe.sampleRate;
        if (padding)
            owed -= recipe.sampleRate;
        const int frameBytes = (slots + (padding ? 1 : 0)) * kSlotBytes;
        header[2] = (header[2] & ~2u) | (padding ? 2u : 0u); // the padding bit

        FrameCoding coding = MeasuredFrame(signal, layout, frame);
        Allocate(coding, layout,
                 frameBytes * 8 - kHeaderBits - (recipe.crc ? kCrcBits : 0) -
                     layout.AllocationBits());
        const Bytes coded =
            CodedFrame(header, recipe.crc, coding, layout, static_cast<std::size_t>(frameBytes));
        stream.insert(stream.end(), coded.begin(), coded.end());
    }
    return stream;
}
