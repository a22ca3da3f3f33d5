// The LAME this project builds from lame's source decodes every stream to the bytes the system's
// libmp3lame decodes it to: streams of every MPEG version, layer, mode, rate and bit rate, and
// damaged ones. Both decoders get the same input in the same chunks, and must agree on every
// call's answer and stream report as well as on the samples. Noise keeps every frame different,
// so a fault in a decoder's state between frames shows in the samples that follow it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/converter/SameBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HipDecode.h"
#include "tests/support/LayerOne.h"
#include "tests/support/LayerTwo.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Mp3SideInfo.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// Chunk limits from a byte at a time, through less than a frame, to many frames at once.
constexpr std::size_t kMaxChunks[] = {1, 97, 1500, 65536};

testing::AssertionResult SameDecode(const Bytes& mp3, std::uint64_t seed, std::size_t maxChunk) {
    const HipRun ours = RunHip(OurHip(), mp3, seed, maxChunk);
    const HipRun system = RunHip(SystemHip(), mp3, seed, maxChunk);
    if (ours.returns != system.returns)
        return testing::AssertionFailure() << "the decoders answered differently";
    if (ours.infos != system.infos)
        return testing::AssertionFailure() << "the decoders reported the stream differently";
    return SameBytes(ours.pcm, system.pcm);
}

class LameBuildTest : public testing::Test {
protected:
    void SetUp() override {
#ifndef VELORIN_LAME_FROM_SOURCE
        GTEST_SKIP() << "built without lame's source: the engine decodes with the system library";
#endif
    }
};

TEST_F(LameBuildTest, OursAndTheReferenceAreTwoLibraries) {
    const std::string ours = LibraryOf(OurHip().anyFunction);
    const std::string system = LibraryOf(SystemHip().anyFunction);
    EXPECT_NE(ours.find("libvelorin-lame.so"), std::string::npos) << ours;
    EXPECT_NE(system.find("libmp3lame.so"), std::string::npos) << system;
}

// The synthesis runs at the widest vectors the processor has, unless VELORIN_SIMD holds it to
// SSE2: ctest runs these comparisons both ways.
TEST_F(LameBuildTest, SynthesisRunsAtTheWidthAskedFor) {
    const char* asked = std::getenv("VELORIN_SIMD");
    const bool heldToSse2 = asked != nullptr && std::string(asked) == "sse2";
    EXPECT_EQ(OurSynthesisWidth(), __builtin_cpu_supports("avx2") && !heldToSse2 ? "avx2" : "sse2");
}

Bytes Encoded(Mp3Recipe recipe) {
    if (recipe.content == Mp3Content::Tones)
        recipe.content = Mp3Content::PinkNoise;
    return EncodeMp3(recipe);
}

// Each handle decodes into a buffer of its own: handles on different threads, decoding at once,
// give what each gives alone. (Debian's library decodes every handle through one static buffer.)
TEST_F(LameBuildTest, HandlesOnThreadsDecodeAsEachAlone) {
    constexpr int kThreads = 4;
    std::vector<Bytes> streams;
    std::vector<Bytes> alone;
    for (int i = 0; i < kThreads; ++i) {
        streams.push_back(Encoded({.sampleRate = i % 2 ? 44100 : 22050, .seconds = 3.0}));
        alone.push_back(RunHip(OurHip(), streams.back(), 0, 65536).pcm);
        ASSERT_FALSE(alone.back().empty());
    }
    constexpr int kRounds = 5;
    std::vector<int> differing(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                for (int round = 0; round < kRounds; ++round)
                    differing[i] += RunHip(OurHip(), streams[i], 0, 65536).pcm != alone[i];
            });
    }
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(differing[i], 0) << "rounds of " << kRounds << " on thread " << i;
}

struct StreamRow {
    std::string name;
    std::function<Bytes()> make;
};

// Fields of side information the encoder never sets, set in streams it wrote: the decoders take
// the frames' bits as the edited fields say, so that they reach what no encoder of ours writes.
unsigned BitsAt(const Bytes& bytes, std::size_t bit, int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i, ++bit)
        value = value << 1 | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
    return value;
}

void SetBitsAt(Bytes& bytes, std::size_t bit, int count, unsigned value) {
    for (int i = 0; i < count; ++i, ++bit) {
        const auto mask = static_cast<unsigned char>(0x80u >> (bit % 8));
        if ((value >> (count - 1 - i)) & 1u)
            bytes[bit / 8] |= mask;
        else
            bytes[bit / 8] &= static_cast<unsigned char>(~mask);
    }
}

// A granule's side information, by the offsets of its fields from the bit it starts at.
struct GranuleBits {
    std::size_t at;
    bool mpeg1;

    std::size_t GlobalGain() const { return at + 21; }
    std::size_t ScalefacCompress() const { return at + 29; }
    int ScalefacCompressWidth() const { return mpeg1 ? 4 : 9; }
    // With window switching: the block type, the mixed flag, two table numbers, three subblock
    // gains. Without: three table numbers and the region counts, as many bits.
    std::size_t WindowSwitching() const { return ScalefacCompress() + ScalefacCompressWidth(); }
    std::size_t BlockType() const { return WindowSwitching() + 1; }
    std::size_t Mixed() const { return WindowSwitching() + 3; }
    std::size_t SubblockGains() const { return WindowSwitching() + 14; }
    // MPEG-1 has a preflag first.
    std::size_t ScalefacScale() const { return WindowSwitching() + (mpeg1 ? 24 : 23); }
};

// Calls edit(bytes, granule) for every granule of every channel of every audio frame.
template <class Edit> Bytes EditGranules(Bytes mp3, Edit edit) {
    for (const Mp3Frame& frame : ScanMp3Frames(mp3)) {
        if (frame.infoTag)
            continue;
        const bool mpeg1 = frame.samples == 1152;
        const bool mono = frame.channels == 1;
        const std::size_t size = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
        // Past main_data_begin, the private bits and, in MPEG-1, each channel's scfsi.
        std::size_t at = 8 * (frame.offset + SideInfoEnd(mp3, frame) - size) +
                         (mpeg1 ? 9 + (mono ? 5 : 3) + 4 * frame.channels : 8 + (mono ? 1 : 2));
        for (int granule = 0; granule < (mpeg1 ? 2 : 1) * frame.channels; ++granule) {
            edit(mp3, GranuleBits{at, mpeg1});
            at += mpeg1 ? 59 : 63;
        }
    }
    return mp3;
}

// Every granule that switches windows marked mixed: its lowest two subbands long, the others of
// its own block type, short or not.
Bytes WithMixedBlocks(Bytes mp3) {
    return EditGranules(std::move(mp3), [](Bytes& bytes, GranuleBits granule) {
        if (BitsAt(bytes, granule.WindowSwitching(), 1) == 1)
            SetBitsAt(bytes, granule.Mixed(), 1, 1);
    });
}

// Gains past the end of the decoder's table, which it clamps to the table's last: global gain 0,
// short blocks with every subblock gain 7, scale factors doubled, and in an MPEG-2 stream marked
// intensity stereo, the right channel's scale factors of up to 5 bits.
Bytes WithGainsPastTheTable(Bytes mp3) {
    // The intensity stereo scale factor lengths 0, 5 and 5 bits.
    constexpr unsigned kLongScaleFactors = 70;
    mp3 = EditGranules(std::move(mp3), [](Bytes& bytes, GranuleBits granule) {
        SetBitsAt(bytes, granule.GlobalGain(), 8, 0);
        SetBitsAt(bytes, granule.ScalefacCompress(), granule.ScalefacCompressWidth(),
                  kLongScaleFactors);
        SetBitsAt(bytes, granule.WindowSwitching(), 1, 1);
        SetBitsAt(bytes, granule.BlockType(), 2, 2);
        SetBitsAt(bytes, granule.Mixed(), 1, 0);
        SetBitsAt(bytes, granule.SubblockGains(), 9, 0777);
        SetBitsAt(bytes, granule.ScalefacScale(), 1, 1);
    });
    // The mode extension's intensity bit.
    for (const Mp3Frame& frame : ScanMp3Frames(mp3))
        mp3[frame.offset + 3] |= 0x10;
    return mp3;
}

std::vector<StreamRow> StreamRows() {
    const auto layerOne = [](LayerOneRecipe recipe) {
        return [=] { return LayerOneStream(recipe); };
    };
    const auto layerThree = [](Mp3Recipe recipe) { return [=] { return Encoded(recipe); }; };
    Mp3Recipe brown{.content = Mp3Content::BrownNoise};
    return {
        {"Mpeg1JointStereo", layerThree({})},
        {"Mpeg1SimpleStereo", layerThree({.simpleStereo = true, .bitrateKbps = 192})},
        {"Mpeg1Mono48k", layerThree({.sampleRate = 48000, .channels = 1, .bitrateKbps = 64})},
        {"Mpeg1ShortBlocks", layerThree({.sampleRate = 32000, .bitrateKbps = 96, .clicks = true})},
        {"Mpeg1BrownNoise", [=] { return Encoded(brown); }},
        {"Mpeg1Crc", layerThree({.bitrateKbps = 160, .crc = true})},
        {"Mpeg1FreeFormat", layerThree({.bitrateKbps = 200, .freeFormat = true})},
        {"Mpeg1VbrV0WithInfoTag", layerThree({.vbr = true, .infoTag = true, .vbrQuality = 0})},
        {"Mpeg1VbrV9", layerThree({.vbr = true, .vbrQuality = 9})},
        {"Mpeg1Abr", layerThree({.sampleRate = 48000, .bitrateKbps = 112, .vbr = true})},
        {"Mpeg2Stereo24k", layerThree({.sampleRate = 24000, .bitrateKbps = 48})},
        {"Mpeg2Mono16k", layerThree({.sampleRate = 16000, .channels = 1, .bitrateKbps = 24})},
        {"Mpeg2VbrShortBlocks",
         layerThree({.sampleRate = 22050, .vbr = true, .clicks = true, .vbrQuality = 4})},
        {"Mpeg25Stereo12k", layerThree({.sampleRate = 12000, .bitrateKbps = 32})},
        {"Mpeg25Mono8k", layerThree({.sampleRate = 8000, .channels = 1, .bitrateKbps = 8})},
        {"Mpeg25Vbr11k", layerThree({.sampleRate = 11025, .vbr = true, .vbrQuality = 2})},
        // Values past 15, with the escape tables' linbits up to 13: loud tones at a high rate.
        {"Mpeg1LoudTones", [] { return EncodeMp3({.sampleRate = 48000, .bitrateKbps = 320}); }},
        {"Mpeg2LoudTones", [] { return EncodeMp3({.sampleRate = 24000, .bitrateKbps = 160}); }},
        {"Mpeg1MixedBlocks", [] { return WithMixedBlocks(Encoded({.clicks = true})); }},
        {"Mpeg2MixedBlocks",
         [] { return WithMixedBlocks(Encoded({.sampleRate = 22050, .clicks = true})); }},
        // At 8 kHz the decoder doubles the first region of short and mixed blocks.
        {"Mpeg25MixedBlocks8k",
         [] {
             return WithMixedBlocks(Encoded({.sampleRate = 8000,
                                             .channels = 1,
                                             .bitrateKbps = 16,
                                             .seconds = 4,
                                             .clicks = true}));
         }},
        {"Mpeg2GainsPastTheTable",
         [] { return WithGainsPastTheTable(Encoded({.sampleRate = 22050, .bitrateKbps = 64})); }},
        {"Layer1Stereo", layerOne({})},
        {"Layer1JointStereo", layerOne({.mode = LayerOneMode::JointStereo, .modeExt = 2})},
        {"Layer1DualChannel", layerOne({.mode = LayerOneMode::DualChannel, .bitrateKbps = 320})},
        {"Layer1Mono",
         layerOne({.mode = LayerOneMode::Mono, .sampleRate = 32000, .bitrateKbps = 128})},
        {"Layer1Mpeg2", layerOne({.version = 2, .sampleRate = 22050, .bitrateKbps = 128})},
        {"Layer2Stereo", [] { return LayerTwoToneStream(40); }},
    };
}

class SameAsSystemTest : public LameBuildTest, public testing::WithParamInterface<StreamRow> {};

TEST_P(SameAsSystemTest, DecodesTheSameBytesInAnyChunks) {
    const Bytes mp3 = GetParam().make();
    ASSERT_FALSE(mp3.empty());
    ASSERT_FALSE(RunHip(SystemHip(), mp3, 0, 4096).pcm.empty());
    for (const std::size_t maxChunk : kMaxChunks)
        EXPECT_TRUE(SameDecode(mp3, maxChunk, maxChunk)) << "chunks up to " << maxChunk;
}

INSTANTIATE_TEST_SUITE_P(Streams, SameAsSystemTest, testing::ValuesIn(StreamRows()), RowName{});

// Every bit rate of every sample rate, alternately stereo and mono.
struct RateRow {
    std::string name;
    int sampleRate;
    int bitrateKbps;
    int channels;
};

std::vector<RateRow> RateRows() {
    constexpr int kMpeg1Rates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    constexpr int kMpeg2Rates[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    std::vector<RateRow> rows;
    for (const int sampleRate : {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000}) {
        const bool mpeg1 = sampleRate >= 32000;
        for (const int kbps :
             mpeg1 ? std::span<const int>(kMpeg1Rates) : std::span<const int>(kMpeg2Rates)) {
            const int channels = 1 + static_cast<int>(rows.size() % 2);
            rows.push_back({"At" + std::to_string(sampleRate) + "Hz" + std::to_string(kbps) +
                                (channels == 1 ? "kbpsMono" : "kbpsStereo"),
                            sampleRate, kbps, channels});
        }
    }
    return rows;
}

class RateTest : public LameBuildTest, public testing::WithParamInterface<RateRow> {};

TEST_P(RateTest, DecodesTheSameBytes) {
    const RateRow& row = GetParam();
    const Bytes mp3 = Encoded({.sampleRate = row.sampleRate,
                               .channels = row.channels,
                               .bitrateKbps = row.bitrateKbps,
                               .seconds = 0.4});
    ASSERT_FALSE(mp3.empty());
    EXPECT_TRUE(SameDecode(mp3, 7, 1500));
}

INSTANTIATE_TEST_SUITE_P(EveryRate, RateTest, testing::ValuesIn(RateRows()), RowName{});

// Damage at many places in a few streams that lean on the decoder's state in different ways:
// the bit reservoir across frames, short blocks, the low rates' small frames, other layers.
std::vector<StreamRow> DamageRows() {
    const auto layerThree = [](Mp3Recipe recipe) { return [=] { return Encoded(recipe); }; };
    return {
        {"Mpeg1Vbr", layerThree({.vbr = true, .clicks = true, .vbrQuality = 2})},
        {"Mpeg2Mono", layerThree({.sampleRate = 22050, .channels = 1, .bitrateKbps = 32})},
        {"Mpeg25Stereo", layerThree({.sampleRate = 8000, .bitrateKbps = 16})},
        {"Layer1", [] { return LayerOneStream({.mode = LayerOneMode::JointStereo}); }},
        {"Layer2", [] { return LayerTwoToneStream(30); }},
    };
}

// The same damage on every run.
class Dice {
public:
    std::uint64_t operator()() {
        m_state = m_state * 6364136223846793005u + 1442695040888963407u;
        return m_state >> 33;
    }

private:
    std::uint64_t m_state = 0x1234567;
};

class DamageTest : public LameBuildTest, public testing::WithParamInterface<StreamRow> {};

TEST_P(DamageTest, RandomBytesReplacedDecodeTheSame) {
    const Bytes mp3 = GetParam().make();
    ASSERT_FALSE(mp3.empty());
    Dice next;
    for (int trial = 0; trial < 150; ++trial) {
        Bytes damaged = mp3;
        const int replaced = 1 + static_cast<int>(next() % 8);
        for (int i = 0; i < replaced; ++i)
            damaged[next() % damaged.size()] = static_cast<unsigned char>(next());
        EXPECT_TRUE(SameDecode(damaged, static_cast<std::uint64_t>(trial), 700))
            << "trial " << trial;
    }
}

TEST_P(DamageTest, TruncationsDecodeTheSame) {
    const Bytes mp3 = GetParam().make();
    ASSERT_FALSE(mp3.empty());
    constexpr std::size_t kCuts = 160;
    for (std::size_t cut = 1; cut < kCuts; ++cut) {
        // Cut points spread over the stream and offset by a few bytes each, so cuts fall in
        // headers, side information and main data.
        const std::size_t at = std::min(mp3.size() - 1, cut * mp3.size() / kCuts + cut % 7);
        const Bytes truncated(mp3.begin(), mp3.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_TRUE(SameDecode(truncated, cut, 4096)) << "cut at " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, DamageTest, testing::ValuesIn(DamageRows()), RowName{});

// Damage where the Huffman codes lie, in the main data after frames' side information: the
// decoders read garbage codewords, escapes and signs, run out of a granule's bits in the middle
// of a codeword or overrun them, and must still agree.
std::vector<StreamRow> MainDataDamageRows() {
    return {
        {"Mpeg1Vbr", [] { return Encoded({.vbr = true, .clicks = true, .vbrQuality = 2}); }},
        {"Mpeg2Mono",
         [] { return Encoded({.sampleRate = 22050, .channels = 1, .bitrateKbps = 32}); }},
        {"Mpeg1LoudTones", [] { return EncodeMp3({.sampleRate = 48000, .bitrateKbps = 320}); }},
        {"Mpeg1MixedBlocks", [] { return WithMixedBlocks(Encoded({.clicks = true})); }},
    };
}

class MainDataDamageTest : public LameBuildTest, public testing::WithParamInterface<StreamRow> {};

TEST_P(MainDataDamageTest, RandomBytesReplacedDecodeTheSame) {
    const Bytes mp3 = GetParam().make();
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    ASSERT_GT(frames.size(), 30u);
    Dice next;
    for (int trial = 0; trial < 150; ++trial) {
        Bytes damaged = mp3;
        const int replaced = 1 + static_cast<int>(next() % 8);
        for (int i = 0; i < replaced; ++i) {
            const Mp3Frame& frame = frames[next() % frames.size()];
            const std::size_t mainData = frame.offset + SideInfoEnd(mp3, frame);
            const std::size_t end = frame.offset + frame.length;
            damaged[mainData + next() % (end - mainData)] = static_cast<unsigned char>(next());
        }
        EXPECT_TRUE(SameDecode(damaged, static_cast<std::uint64_t>(trial), 700))
            << "trial " << trial;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, MainDataDamageTest, testing::ValuesIn(MainDataDamageRows()),
                         RowName{});

} // namespace
