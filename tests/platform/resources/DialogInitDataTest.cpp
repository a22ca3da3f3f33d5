/*
 * Tests ParseDialogInitData on the test resource's DLGINIT bytes and on byte streams built by
 * hand. As written here, each entry is a word control id, a word message, a dword length and that
 * many data bytes, and a zero word closes the list. The parser returns the entries, or no value at
 * all when the bytes do not fit that shape. The resource's own bytes are found through
 * FindResourceData for IDD_TEST.
 */
#include "platform/win32/DialogInitData.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/Resources.h"
#include "tests/platform/resources/ByteWriter.h"
#include "tests/platform/resources/TestResource.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

using Bytes = std::vector<std::uint8_t>;

Bytes TestInitDataBytes() {
    const std::optional<std::span<const BYTE>> data =
        FindResourceData(nullptr, RT_DLGINIT, MAKEINTRESOURCE(IDD_TEST));
    // A missing resource yields no bytes, which the parser rejects, so tests that need the
    // resource fail instead of passing empty.
    return data ? Bytes(data->begin(), data->end()) : Bytes{};
}

TEST(DialogInitDataTest, ReadsTheScriptsEntries) {
    const std::optional<std::vector<DialogInitEntry>> entries =
        ParseDialogInitData(TestInitDataBytes());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].controlId, IDC_PROGRESS);
    EXPECT_EQ((*entries)[0].message, 0x0376);
    EXPECT_EQ((*entries)[0].data, (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ((*entries)[1].controlId, IDC_PATH);
    EXPECT_EQ((*entries)[1].message, 0x0401);
    EXPECT_EQ((*entries)[1].data, (Bytes{9, 10}));
}

TEST(DialogInitDataTest, EntryFollowsOddLengthDataDirectly) {
    ByteWriter out;
    // Three data bytes end the entry at an odd offset, and the next header starts right after them
    // with no padding.
    out.Word(7).Word(0x0143).Dword(3).Byte('a').Byte('b').Byte(0);
    // A second entry with length 0, then the closing zero word.
    out.Word(8).Word(0x0143).Dword(0).Word(0);
    const std::optional<std::vector<DialogInitEntry>> entries = ParseDialogInitData(out.Bytes());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].data, (Bytes{'a', 'b', 0}));
    EXPECT_EQ((*entries)[1].controlId, 8);
    EXPECT_TRUE((*entries)[1].data.empty());
}

TEST(DialogInitDataTest, LoneZeroIsAnEmptyList) {
    const std::optional<std::vector<DialogInitEntry>> entries =
        ParseDialogInitData(ByteWriter{}.Word(0).Bytes());
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(entries->empty());
}

struct MalformedCase {
    std::string name;
    Bytes bytes;
};

class MalformedDialogInitDataTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDialogInitDataTest, IsRejected) {
    EXPECT_FALSE(ParseDialogInitData(GetParam().bytes).has_value());
}

// NoClosingZero has a whole entry but no final word. LengthPastTheEnd claims 0xFFFFFFFF bytes
// where none follow. HeaderCutShort stops where the dword length should be.
INSTANTIATE_TEST_SUITE_P(
    InitData, MalformedDialogInitDataTest,
    testing::Values(MalformedCase{"NoBytes", {}},
                    MalformedCase{"NoClosingZero",
                                  ByteWriter{}.Word(7).Word(1).Dword(1).Byte(5).Bytes()},
                    MalformedCase{"LengthPastTheEnd",
                                  ByteWriter{}.Word(7).Word(1).Dword(0xFFFFFFFF).Word(0).Bytes()},
                    MalformedCase{"HeaderCutShort", ByteWriter{}.Word(7).Word(1).Word(0).Bytes()}),
    RowName{});

// Each cut is copied into a buffer of its own size, so a read past it trips the sanitizer.
TEST(DialogInitDataTest, EveryCutIsRejected) {
    const Bytes whole = TestInitDataBytes();
    ASSERT_TRUE(ParseDialogInitData(whole).has_value());
    // Every proper prefix, from no bytes up to one short of the whole, loses at least part of the
    // closing zero and must be rejected.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(ParseDialogInitData(cut).has_value()) << "cut at " << size;
    }
}

TEST(DialogLayoutTest, EmptyLayoutIsTwoZeroBytes) {
    const std::optional<std::span<const BYTE>> layout =
        FindResourceData(nullptr, "AFX_DIALOG_LAYOUT", MAKEINTRESOURCE(IDD_TEST));
    ASSERT_TRUE(layout.has_value());
    // The layout resource for IDD_TEST holds only a zero word.
    EXPECT_EQ(Bytes(layout->begin(), layout->end()), (Bytes{0, 0}));
}

} // namespace
