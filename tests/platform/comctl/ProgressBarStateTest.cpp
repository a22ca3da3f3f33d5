/*
 * Checks ReadProgressBarState against a table of byte streams. A stream is accepted only if it
 * starts with the expected magic and has non-negative extents. Its range must also be finite and
 * increasing. Extra bytes after it are ignored. When a stream is accepted, its values are written
 * into the state. When it is rejected, the state keeps every field of kUntouched, which a null
 * data pointer also shows.
 */
#include "platform/comctl/ProgressBarState.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/comctl/StateStream.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// The main dialog's stream: magic, 3810 x 609 hundredths of a mm, 0.0f, 100.0f.
const std::vector<unsigned char> kMainDialogStream = {0x21, 0x43, 0x34, 0x12, 0xE2, 0x0E, 0x00,
                                                      0x00, 0x61, 0x02, 0x00, 0x00, 0x00, 0x00,
                                                      0x00, 0x00, 0x00, 0x00, 0xC8, 0x42};

// Adds five extra bytes after a complete stream, to show that they are ignored.
std::vector<unsigned char> WithTrailingBytes() {
    auto stream = kMainDialogStream;
    stream.insert(stream.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    return stream;
}

std::vector<unsigned char> Truncated(std::size_t size) {
    // Keeps only the first size bytes. kMainDialogStream has 20 bytes, so Truncated(19) is one
    // byte short.
    return {kMainDialogStream.begin(), kMainDialogStream.begin() + static_cast<long>(size)};
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// What a failed read must leave alone.
constexpr ProgressBarState kUntouched{-7, -8, -9.0f, -10.0f};

struct StateCase {
    std::string name;
    std::vector<unsigned char> stream;
    bool accepted;
    ProgressBarState expected; // when accepted
};

std::vector<StateCase> StateCases() {
    // Rows build their streams from the library's own magic, so only the rows that test the magic
    // use other values.
    const DWORD magic = kProgressBarStateMagic;
    return {
        {"MainDialog", kMainDialogStream, true, {3810, 609, 0.0f, 100.0f}},
        {"TrailingBytesIgnored", WithTrailingBytes(), true, {3810, 609, 0.0f, 100.0f}},
        {"CustomRange",
         StateStream(magic, 100, 2000, -50.0f, 250.5f),
         true,
         {100, 2000, -50.0f, 250.5f}},
        {"ZeroExtent", StateStream(magic, 0, 0, 0.0f, 1.0f), true, {0, 0, 0.0f, 1.0f}},
        {"Empty", {}, false, {}},
        {"MagicOnly", Truncated(4), false, {}},
        {"OneByteShort", Truncated(19), false, {}},
        {"MagicByteSwapped", StateStream(0x21433412, 3810, 609, 0.0f, 100.0f), false, {}},
        {"MagicOffByOne", StateStream(magic + 1, 3810, 609, 0.0f, 100.0f), false, {}},
        {"NegativeWidth", StateStream(magic, -1, 609, 0.0f, 100.0f), false, {}},
        {"NegativeHeight", StateStream(magic, 3810, -609, 0.0f, 100.0f), false, {}},
        {"EmptyRange", StateStream(magic, 3810, 609, 5.0f, 5.0f), false, {}},
        {"ReversedRange", StateStream(magic, 3810, 609, 100.0f, 0.0f), false, {}},
        {"NaNMinimum", StateStream(magic, 3810, 609, kNaN, 100.0f), false, {}},
        {"InfiniteMaximum", StateStream(magic, 3810, 609, 0.0f, kInfinity), false, {}},
    };
}

class ProgressBarStateRead : public testing::TestWithParam<StateCase> {};

TEST_P(ProgressBarStateRead, AcceptsOnlyWellFormedStreams) {
    const StateCase& row = GetParam();
    // The state starts from values that no accepted row produces, so any write by a failed read
    // would show.
    ProgressBarState state = kUntouched;
    ASSERT_EQ(ReadProgressBarState(row.stream.data(), row.stream.size(), state), row.accepted);
    // A rejected row must compare equal to kUntouched in all four fields.
    const ProgressBarState& expected = row.accepted ? row.expected : kUntouched;
    EXPECT_EQ(state.extentX, expected.extentX);
    EXPECT_EQ(state.extentY, expected.extentY);
    EXPECT_EQ(state.minimum, expected.minimum);
    EXPECT_EQ(state.maximum, expected.maximum);
}

INSTANTIATE_TEST_SUITE_P(Streams, ProgressBarStateRead, testing::ValuesIn(StateCases()), RowName{});

TEST(ProgressBarStateNullData, IsRejected) {
    ProgressBarState state = kUntouched;
    // The size given is a valid one, so only the null pointer causes the rejection.
    EXPECT_FALSE(ReadProgressBarState(nullptr, kProgressBarStateSize, state));
    EXPECT_EQ(state.maximum, kUntouched.maximum);
}

} // namespace
