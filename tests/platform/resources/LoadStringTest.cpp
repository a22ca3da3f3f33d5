/*
 * Checks LoadStringA against the program's string table. It covers UTF-8 output cut to fit the
 * caller's buffer at character boundaries, missing and out-of-range ids, framework strings, and
 * null, foreign and zero-sized arguments. Each row is read into a buffer with guard bytes after
 * it, to show that nothing is written past the string and its zero.
 */
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/res/afxres.h"
#include "platform/win32/Module.h"
#include "platform/win32/Resources.h"
#include "tests/platform/resources/TestResource.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// Bytes past the buffer the function is given, to show a write beyond it.
constexpr std::size_t kGuard = 8;
// Not zero, so an untouched byte can be told apart from a written terminator.
constexpr char kFiller = '\x7F';

struct LoadStringCase {
    std::string name;
    UINT id;
    int bufferSize;
    std::string expected;
};

std::vector<LoadStringCase> LoadStringCases() {
    // The buffer size counts the zero: 17 fits the 16 bytes of the greeting, and 6 keeps five. A
    // cut never splits a character. With 4 bytes, only 3 are left for text, so a two-byte
    // character after two letters is dropped, and a four-byte character leaves nothing.
    return {
        {"Whole", IDS_GREETING, 64, "Hello, resources"},
        {"ExactFit", IDS_GREETING, 17, "Hello, resources"},
        {"CutToBuffer", IDS_GREETING, 6, "Hello"},
        {"OneByteBufferHoldsOnlyTheZero", IDS_GREETING, 1, ""},
        {"TwoByteCharacters", IDS_ACCENTS, 64,
         "Gr\xC3\xB6\xC3\x9F"
         "e"},
        {"CutBeforeTwoByteCharacter", IDS_ACCENTS, 4, "Gr"},
        {"FourByteCharacter", IDS_CLEF, 64, "\xF0\x9D\x84\x9E clef"},
        {"CutBeforeFourByteCharacter", IDS_CLEF, 4, ""},
        {"LastStringOfBlock", IDS_LAST_IN_BLOCK, 64, "Last of its block"},
        {"EmptyString", IDS_EMPTY, 64, ""},
        {"MissingFromItsBlock", IDS_MISSING, 64, ""},
        {"NoBlock", IDS_NO_BLOCK, 64, ""},
        {"BlockCutShort", IDS_CUT_SHORT, 64, ""},
        {"IdBeyondSixteenBits", 0x10000 + IDS_GREETING, 64, ""},
        {"FrameworkFieldLimit", AFX_IDP_PARSE_STRING_SIZE, 64, "Enter no more than %1 characters."},
        {"FrameworkHelpFailure", AFX_IDP_FAILED_TO_LAUNCH_HELP, 64, "Failed to launch help."},
        {"FrameworkInternalFailure", AFX_IDP_INTERNAL_FAILURE, 64, "Internal application error."},
    };
}

class LoadStringTest : public testing::TestWithParam<LoadStringCase> {};

TEST_P(LoadStringTest, CopiesUtf8WithinTheBuffer) {
    const LoadStringCase& row = GetParam();
    std::vector<char> buffer(static_cast<std::size_t>(row.bufferSize) + kGuard, kFiller);
    const int copied =
        LoadStringA(GetModuleHandleA(nullptr), row.id, buffer.data(), row.bufferSize);
    // The return value counts the bytes copied, without the zero.
    EXPECT_EQ(copied, static_cast<int>(row.expected.size()));
    EXPECT_EQ(std::string(buffer.data()), row.expected);
    // Everything after the zero, including unused buffer space and the guard, must keep the
    // filler. Even a failing id writes the zero at the start.
    const std::vector<char> untouched(buffer.size() - row.expected.size() - 1, kFiller);
    EXPECT_EQ(
        std::vector<char>(buffer.begin() + static_cast<std::ptrdiff_t>(row.expected.size()) + 1,
                          buffer.end()),
        untouched);
}

INSTANTIATE_TEST_SUITE_P(Strings, LoadStringTest, testing::ValuesIn(LoadStringCases()), RowName{});

TEST(LoadStringEdgeTest, NullInstanceIsTheProgram) {
    char buffer[32];
    // A null instance finds the program's own strings.
    EXPECT_EQ(LoadStringA(nullptr, IDS_GREETING, buffer, sizeof buffer), 16);
    EXPECT_STREQ(buffer, "Hello, resources");
}

TEST(LoadStringEdgeTest, OtherModuleHasNoStrings) {
    char buffer[32] = "unchanged";
    const auto other = reinterpret_cast<HINSTANCE>(0x1000);
    EXPECT_EQ(LoadStringA(other, IDS_GREETING, buffer, sizeof buffer), 0);
    // The buffer is emptied even when the module has no strings.
    EXPECT_STREQ(buffer, "");
}

TEST(LoadStringEdgeTest, NoBufferCopiesNothing) {
    char buffer[4] = {kFiller, kFiller, kFiller, kFiller};
    EXPECT_EQ(LoadStringA(nullptr, IDS_GREETING, buffer, 0), 0);
    EXPECT_EQ(LoadStringA(nullptr, IDS_GREETING, nullptr, 4), 0);
    // Neither a zero size nor a null buffer writes any byte.
    EXPECT_EQ(std::memcmp(buffer, "\x7F\x7F\x7F\x7F", 4), 0);
}

} // namespace
