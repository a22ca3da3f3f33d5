#include "converter/ConversionMath.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"
namespace {

using velorin_test::PrintTo;

constexpr std::int64_t kGiB = 1024 * 1024 * 1024;

struct ProgressCase {
    std::string name;
    std::int64_t bytesRead;
    std::int64_t fileSize;
    int expected;
};

std::vector<ProgressCase> ProgressCases() {
    return {
        // 217088 / 409600 is 0.53 exactly, but as a float it is 0.52999997, and 52.999996
        // truncates to 52: the steps are single precision, as the bar has always shown them.
        {"FiftyThreeOfHundredChunksShows52", 53 * 4096, 409600, 52},
        // 0.59 as a float is 0.58999997; times 100 is 58.9999974, which rounds to the float
        // just below 59 (59 - 2^-18, floats near 59 lie 2^-18 apart), and that truncates to 58.
        // Of the hundred chunks, only this one and the 53rd fall short of the exact percentage.
        {"FiftyNineOfHundredChunksShows58", 59 * 4096, 409600, 58},
        // 500000 / 1000003 is 0.4999985, times 100 is 49.99985: 1.5e-4 short of 50, far more
        // than the float steps there (4e-6), so the value truncates to 49 and never rounds up.
        {"JustUnderHalfOfAnOddSizeShows49", 500000, 1000003, 49},
        {"LastChunkShows100", 409600, 409600, 100},
        {"NothingReadShows0", 0, 409600, 0},
        {"FirstChunk", 4096, 409600, 1},
        {"EmptyFileShows0", 0, 0, 0},
        {"UnmeasurableSizeShows0", 4096, -1, 0},
        {"FileThatGrewStopsAt100", 413696, 409600, 100},
        // Both counts go through 64 bits: truncated to 32, 5 GiB would read as 1 GiB.
        {"HalfOfFiveGiB", 5 * kGiB / 2, 5 * kGiB, 50},
        {"ThreeQuartersOfFourGiB", 3 * kGiB, 4 * kGiB, 75},
        {"JustShortOfEightGiB", 8 * kGiB - 4096, 8 * kGiB, 99},
        // Floats lie 128 apart just below 2^31, so 2^31 - 2 and 2^31 - 1 both round to 2^31:
        // the quotient is 1 and the bar shows 100 one byte before the end.
        {"OneByteShortOfTwoGiBShows100", 2 * kGiB - 2, 2 * kGiB - 1, 100},
    };
}

class ProgressPercentRows : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressPercentRows, GivesThePercentage) {
    const ProgressCase& row = GetParam();
    EXPECT_EQ(ProgressPercent(row.bytesRead, row.fileSize), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgressPercentRows, testing::ValuesIn(ProgressCases()), RowName());

struct DataLengthCase {
    std::string name;
    std::int64_t sampleBytes;
    std::uint32_t expected;
};

std::vector<DataLengthCase> DataLengthCases() {
    return {
        {"NoSamples", 0, 0},
        {"NegativeCount", -4608, 0},
        {"OneStereoFrame", 1152 * 4, 4608},
        {"OneMonoFrame", 576 * 2, 1152},
        // 1,073,741,812 stereo or 2,147,483,624 mono samples fill the largest length exactly.
        {"StereoJustBelowLimit", 1073741811LL * 4, 0xFFFFFFCC},
        {"StereoAtLimit", 1073741812LL * 4, 0xFFFFFFD0},
        {"StereoOneSamplePastLimitIsCapped", 1073741813LL * 4, 0xFFFFFFD0},
        {"MonoJustBelowLimit", 2147483623LL * 2, 0xFFFFFFCE},
        {"MonoAtLimit", 2147483624LL * 2, 0xFFFFFFD0},
        {"MonoOneSamplePastLimitIsCapped", 2147483625LL * 2, 0xFFFFFFD0},
        // Exactly 2^32 bytes: 32-bit arithmetic would say 0.
        {"FourGiBIsCapped", 4294967296LL, 0xFFFFFFD0},
        {"Above2To32IsCapped", 4294967297LL * 4, 0xFFFFFFD0},
    };
}

class WaveDataLengthRows : public testing::TestWithParam<DataLengthCase> {};

TEST_P(WaveDataLengthRows, GivesTheCappedByteCount) {
    const DataLengthCase& row = GetParam();
    EXPECT_EQ(WaveDataLength(row.sampleBytes), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, WaveDataLengthRows, testing::ValuesIn(DataLengthCases()), RowName());

} // namespace
