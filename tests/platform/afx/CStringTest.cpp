/*
 * Checks CString's Trim, its byte length and its string-table loading. A row table gives Trim its
 * inputs. Only the ASCII blanks from tab to carriage return and the space are cut at both ends.
 * Other bytes, including the bytes of multibyte sequences, are kept, and Trim returns the object
 * itself. Two further cases check that LoadString fills the text from the resource table for
 * IDS_TITLE and empties it for an id that has no entry.
 */
#include "platform/afx/CString.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "AfxTestResource.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// One row: a label, the text before trimming and the text expected after it.
struct TrimCase {
    const char* name;
    const char* text;
    const char* trimmed;
};

class CStringTrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(CStringTrimTest, RemovesWhiteSpaceAtBothEndsOnly) {
    CString text{GetParam().text};
    CString& result = text.Trim();
    // Trim returns a reference to the same object, so calls can be chained.
    EXPECT_EQ(&result, &text);
    EXPECT_STREQ(text, GetParam().trimmed);
    // Checked apart from the text, so a terminator written early without updating the stored
    // length would fail here.
    EXPECT_EQ(text.GetLength(), static_cast<int>(std::string{GetParam().trimmed}.size()));
}

// Traced: "  /a.mp3" loses its two leading spaces and becomes "/a.mp3", length 6.
INSTANTIATE_TEST_SUITE_P(
    Table, CStringTrimTest,
    testing::Values(
        TrimCase{"Empty", "", ""}, TrimCase{"OnlyBlanks", "   ", ""},
        TrimCase{"EveryControlSpace", "\t\n\v\f\r a b \r\f\v\n\t", "a b"},
        TrimCase{"InnerWhiteSpaceKept", "/tmp/my song.mp3", "/tmp/my song.mp3"},
        TrimCase{"LeadingOnly", "  /a.mp3", "/a.mp3"},
        TrimCase{"TrailingOnly", "/a.mp3\n", "/a.mp3"},
        // Bytes 0x1C to 0x1F and 0x85 / 0xA0 are white space to other rules.
        TrimCase{"FileSeparatorsAreNotWhiteSpace",
                 "\x1c"
                 "a\x1f",
                 "\x1c"
                 "a\x1f"},
        TrimCase{"NoBreakSpaceIsNotWhiteSpace", "\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0"},
        TrimCase{"NextLineIsNotWhiteSpace", "\xc2\x85", "\xc2\x85"},
        TrimCase{"MultibyteNeighboursStayWhole", " \xc3\xa9t\xc3\xa9 ", "\xc3\xa9t\xc3\xa9"}),
    RowName{});

TEST(CStringTest, LengthCountsBytes) {
    EXPECT_EQ(CString{"\xc3\xa9"}.GetLength(), 2);
    EXPECT_EQ(CString{"\xf0\x9d\x84\x9e"}.GetLength(), 4);
    // Building from nullptr gives an empty string rather than failing.
    EXPECT_TRUE(CString{nullptr}.IsEmpty());
}

TEST(CStringTest, LoadStringReadsTheStringTable) {
    CString text{"previous"};
    EXPECT_TRUE(text.LoadString(IDS_TITLE));
    // IDS_TITLE (300) is in the string table with the text "Form title", which replaces
    // "previous".
    EXPECT_STREQ(text, "Form title");
}

TEST(CStringTest, LoadStringOfAMissingStringLeavesItEmpty) {
    CString text{"previous"};
    // Id 301 has no entry: LoadString returns FALSE and also clears the old text.
    EXPECT_FALSE(text.LoadString(IDS_TITLE + 1));
    EXPECT_TRUE(text.IsEmpty());
}

} // namespace
