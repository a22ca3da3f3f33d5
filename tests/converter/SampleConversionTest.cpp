// Synthesised sums become 16-bit samples as Debian's decoder makes them: widened to double,
// half added away from zero, converted by cvttsd2si (NaN and what overflows an int become
// INT_MIN) and stored as the low 16 bits, with everything beyond the 16-bit range clipped and
// counted. Checked in vectors of 32, so that every lane of every block sees each kind of value,
// at every width the processor runs.

#include "mpeg/SampleConversion.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

short ReferenceSample(float sum, int& clipped) {
    if (sum > 32767.0) {
        ++clipped;
        return 0x7fff;
    }
    if (sum < -32768.0) {
        ++clipped;
        return -0x8000;
    }
    const double rounded = sum > 0 ? double{sum} + 0.5 : double{sum} - 0.5;
    const bool fits = rounded > -2147483649.0 && rounded < 2147483648.0;
    const auto whole = fits ? static_cast<std::int32_t>(rounded) : INT32_MIN;
    return static_cast<short>(static_cast<std::uint16_t>(whole));
}

struct Width {
    const char* name;
    int (*toShorts)(const float*, short*);
};

// Every width this processor can run.
std::vector<Width> Widths() {
    std::vector<Width> widths = {{"sse2", velorin_mpeg::ToShortsSse2}};
    if (__builtin_cpu_supports("avx2"))
        widths.push_back({"avx2", velorin_mpeg::ToShortsAvx2});
    return widths;
}

// Every width converts the block as the decoder does: the same samples, and the same count of
// clipped ones.
testing::AssertionResult ConvertsAsTheDecoder(const float sums[32]) {
    int expectedClipped = 0;
    short expected[32];
    for (int i = 0; i < 32; ++i)
        expected[i] = ReferenceSample(sums[i], expectedClipped);
    for (const Width& width : Widths()) {
        short samples[32];
        const int clipped = width.toShorts(sums, samples);
        if (clipped != expectedClipped)
            return testing::AssertionFailure()
                   << width.name << " clipped " << clipped << ", the decoder " << expectedClipped;
        for (int i = 0; i < 32; ++i)
            if (samples[i] != expected[i])
                return testing::AssertionFailure()
                       << width.name << " made " << samples[i] << " of sum " << sums[i] << " (" << i
                       << "), the decoder " << expected[i];
    }
    return testing::AssertionSuccess();
}

struct ValueRow {
    std::string name;
    float value;
};

std::vector<ValueRow> ValueRows() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    return {
        {"Zero", 0.0f},
        {"NegativeZero", -0.0f},
        {"HalfUp", 0.5f},
        {"HalfDown", -0.5f},
        {"JustBelowHalf", std::nextafter(0.5f, 0.0f)},
        {"TwoAndAHalf", 2.5f},
        {"MinusTwoAndAHalf", -2.5f},
        {"Top", 32767.0f},
        {"JustAboveTop", std::nextafter(32767.0f, infinity)},
        {"TopAndAHalf", 32767.5f},
        {"Bottom", -32768.0f},
        {"JustBelowBottom", std::nextafter(-32768.0f, -infinity)},
        {"BottomLessAHalf", -32767.5f},
        {"Huge", 3e38f},
        {"HugeNegative", -3e38f},
        {"Infinity", infinity},
        {"MinusInfinity", -infinity},
        {"NotANumber", nan},
        {"Tiny", 1e-40f},
    };
}

class SampleConversionTest : public testing::TestWithParam<ValueRow> {};

TEST_P(SampleConversionTest, EveryLaneConvertsAsTheDecoder) {
    // The value in one lane at a time, among ordinary sums, so lanes can't leak into each other.
    for (int lane = 0; lane < 32; ++lane) {
        float sums[32];
        for (int i = 0; i < 32; ++i)
            sums[i] = static_cast<float>(i * 997 % 2001) - 1000.25f;
        sums[lane] = GetParam().value;
        EXPECT_TRUE(ConvertsAsTheDecoder(sums)) << "lane " << lane;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, SampleConversionTest, testing::ValuesIn(ValueRows()), RowName{});

// Random bit patterns: every kind of float, clipped ones in any number per block.
TEST(SampleConversionPropertyTest, RandomSumsConvertAsTheDecoder) {
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    for (int block = 0; block < 20000; ++block) {
        float sums[32];
        for (float& sum : sums) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            const auto bits = static_cast<std::uint32_t>(state >> 32);
            // Half of them ordinary audio sums, half any bit pattern at all.
            sum = (bits & 1) ? static_cast<float>(static_cast<std::int32_t>(bits) >> 14) / 3.0f
                             : std::bit_cast<float>(bits);
        }
        ASSERT_TRUE(ConvertsAsTheDecoder(sums)) << "block " << block;
    }
}

} // namespace
