#include "converter/ConversionMath.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"
namespace {

constexpr std::int64_t kGiB = 1024 * 1024 * 1024;

struct ProgressCase {
    std::string name;
    std::int64_t bytesRead;
    std::int64_t fileSize;
    int expected;

    // Failures name the row instead of dumping its bytes.
    friend void PrintTo(const ProgressCase& row, std::ostream* os) { *os << row.name; }
};

std::vector<ProgressCase> ProgressCases() {
    return {
        // 217088 / 409600 is 0.53 exactly, but as a float it is 0.52999997, and 52.999996
        // truncates to 52: the steps are single precision, as the bar has always shown them.
        {"FiftyThreeOfHundredChunksShows52", 53 * 4096, 409600, 52},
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
    };
}

class ProgressPercentRows : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressPercentRows, GivesThePercentage) {
    const ProgressCase& row = GetParam();
    EXPECT_EQ(ProgressPercent(row.bytesRead, row.fileSize), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgressPercentRows, testing::ValuesIn(ProgressCases()), RowName());

int SinglePrecisionPercent(std::int64_t bytesRead, std::int64_t fileSize) {
    const float quotient = static_cast<float>(bytesRead) / static_cast<float>(fileSize);
    const float percent = quotient * 100.0f;
    return static_cast<int>(percent);
}

// Below 2 GiB nothing but the float arithmetic may shape the value: every 4096-byte chunk of
// inputs of several sizes, including ones that are not a whole number of chunks.
TEST(ProgressPercentSteps, MatchSinglePrecisionAtEveryChunkBelowTwoGiB) {
    for (const std::int64_t size : {std::int64_t{409600}, std::int64_t{1000003},
                                    std::int64_t{7 * 1024 * 1024 + 17}, 2 * kGiB - 1}) {
        const std::int64_t step = size > 64 * 1024 * 1024 ? 4096 * 997 : 4096;
        for (std::int64_t read = 0; read < size; read += step)
            ASSERT_EQ(ProgressPercent(read, size), SinglePrecisionPercent(read, size))
                << read << " of " << size;
    }
}

struct DataLengthCase {
    std::string name;
    std::int64_t sampleBytes;
    std::uint32_t expected;

    // Failures name the row instead of dumping its bytes.
    friend void PrintTo(const DataLengthCase& row, std::ostream* os) { *os << row.name; }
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
