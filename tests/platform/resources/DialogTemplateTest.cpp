/*
 * Checks ParseDialogTemplate in two ways: against the IDD_TEST dialog compiled into the test
 * program, and against DLGTEMPLATEEX byte streams built by hand. From the compiled template, the
 * header and all six items are compared field by field. ByteWriter helpers build a fontless header
 * and two items, so creation data, padding, ordinals and signed coordinates can be tested without
 * the resource compiler. Malformed streams, and every truncated prefix of the compiled template,
 * must give no value at all rather than a partial template.
 */
#include "platform/win32/DialogTemplate.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/Resources.h"
#include "tests/platform/resources/ByteWriter.h"
#include "tests/platform/resources/ResourceIdPrinter.h"
#include "tests/platform/resources/TestResource.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

using Bytes = std::vector<std::uint8_t>;

// Copies the resource out of the program image. A missing resource gives an empty vector, which
// the parser rejects, so the tests stop at their ASSERT instead of working on nothing.
Bytes TestDialogBytes() {
    const std::optional<std::span<const BYTE>> data =
        FindResourceData(nullptr, RT_DIALOG, MAKEINTRESOURCE(IDD_TEST));
    return data ? Bytes(data->begin(), data->end()) : Bytes{};
}

// Class atoms are stored in the template as ordinals, so expected classes are built as ordinal
// resource ids.
ResourceId Atom(DialogClassAtom atom) {
    return ResourceId::Ordinal(static_cast<WORD>(atom));
}

TEST(DialogTemplateTest, ReadsTheDialogHeader) {
    const std::optional<DialogTemplate> dialog = ParseDialogTemplate(TestDialogBytes());
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->helpId, 77u);
    EXPECT_EQ(dialog->exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    EXPECT_EQ(dialog->style, static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS |
                                                WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(dialog->x, 10);
    EXPECT_EQ(dialog->y, 20);
    EXPECT_EQ(dialog->cx, 200);
    EXPECT_EQ(dialog->cy, 100);
    // A menu or class field holding only its terminating zero reads back as an empty text id, not
    // as an ordinal.
    EXPECT_EQ(dialog->menu, ResourceId::Text(""));
    EXPECT_EQ(dialog->windowClass, ResourceId::Text(""));
    EXPECT_EQ(dialog->title, "Test dialog");
    ASSERT_TRUE(dialog->font.has_value());
    EXPECT_EQ(dialog->font->pointSize, 8);
    EXPECT_EQ(dialog->font->weight, 400);
    EXPECT_EQ(dialog->font->italic, 0);
    EXPECT_EQ(dialog->font->charset, 1);
    EXPECT_EQ(dialog->font->typeface, "MS Shell Dlg");
    // Six items, matching the six rows of ItemCases.
    EXPECT_EQ(dialog->items.size(), 6u);
}

// The styles include what the compiler adds for each statement (WS_CHILD | WS_VISIBLE, tab
// stops, borders), as Windows' resource compiler does.
struct ItemCase {
    // The name labels the generated test; index picks the item in the parsed template, in the
    // order the dialog lists them.
    std::string name;
    std::size_t index;
    DWORD helpId;
    DWORD exStyle;
    DWORD style;
    std::int16_t x, y, cx, cy;
    DWORD id;
    ResourceId windowClass;
    ResourceId title;
};

std::vector<ItemCase> ItemCases() {
    // Item ids are DWORDs in the extended template, so IDC_STATIC is compared at that width.
    constexpr auto kStatic = static_cast<DWORD>(IDC_STATIC);
    return {
        {"IconByOrdinal", 0, 0, 0, WS_CHILD | WS_VISIBLE | SS_ICON, 7, 7, 20, 20, kStatic,
         Atom(DialogClassAtom::Static), ResourceId::Ordinal(IDR_MAINFRAME)},
        {"StaticText", 1, 0, 0, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, 35, 10,
         100, 8, kStatic, Atom(DialogClassAtom::Static), ResourceId::Text("Path:")},
        {"Edit", 2, 0, 0,
         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY,
         35, 24, 150, 14, IDC_PATH, Atom(DialogClassAtom::Edit), ResourceId::Text("")},
        {"ControlByClsid", 3, 55, 0x200, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 45, 186, 14,
         IDC_PROGRESS, ResourceId::Text("{35053A22-8589-11D1-B16A-00C0F0283628}"),
         ResourceId::Text("")},
        {"DefaultButton", 4, 0, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
         89, 79, 50, 14, IDOK, Atom(DialogClassAtom::Button), ResourceId::Text("OK")},
        {"Button", 5, 0, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 143, 79, 50, 14,
         IDCANCEL, Atom(DialogClassAtom::Button), ResourceId::Text("Cancel")},
    };
}

class DialogItemTest : public testing::TestWithParam<ItemCase> {};

TEST_P(DialogItemTest, ReadsEveryField) {
    const ItemCase& row = GetParam();
    const std::optional<DialogTemplate> dialog = ParseDialogTemplate(TestDialogBytes());
    ASSERT_TRUE(dialog.has_value());
    // Guards the index, so a template with fewer items fails here instead of reading past the
    // vector.
    ASSERT_LT(row.index, dialog->items.size());
    const DialogItemTemplate& item = dialog->items[row.index];
    EXPECT_EQ(item.helpId, row.helpId);
    EXPECT_EQ(item.exStyle, row.exStyle);
    EXPECT_EQ(item.style, row.style);
    EXPECT_EQ(item.x, row.x);
    EXPECT_EQ(item.y, row.y);
    EXPECT_EQ(item.cx, row.cx);
    EXPECT_EQ(item.cy, row.cy);
    EXPECT_EQ(item.id, row.id);
    EXPECT_EQ(item.windowClass, row.windowClass);
    EXPECT_EQ(item.title, row.title);
    // No control in the compiled dialog carries creation data, so each item's list must stay
    // empty.
    EXPECT_TRUE(item.creationData.empty());
}

// RowName{} is passed as the gtest name generator, so each instance is named after its row.
INSTANTIATE_TEST_SUITE_P(TestDialog, DialogItemTest, testing::ValuesIn(ItemCases()), RowName{});

// DLGTEMPLATEEX up to and including the title; no DS_SETFONT, so no font follows.
ByteWriter HeaderWithoutFont(WORD itemCount) {
    // Version 1 and signature 0xFFFF mark the extended format; then come help id 5, no extended
    // style, WS_POPUP and the item count.
    ByteWriter out;
    out.Word(1).Word(0xFFFF).Dword(5).Dword(0).Dword(WS_POPUP).Word(itemCount);
    // 0xFFFF and 0xFFFE are x and y. Read as signed 16-bit values they become -1 and -2, which the
    // test below checks.
    out.Word(0xFFFF).Word(0xFFFE).Word(300).Word(200);
    // Menu by ordinal 2, then class and title as zero-terminated UTF-16 text.
    return out.Ordinal(2).Text(u"MyClass").Text(u"Title");
}

// One item: creation data of odd length, so the next item needs padding to its DWORD.
void PutItemWithCreationData(ByteWriter& out) {
    // Help id 9, WS_CHILD, a rectangle of 1, 2, 3, 4 and id 0x12345, which only fits because the
    // extended item id is 32 bits wide.
    out.Align(4).Dword(9).Dword(0).Dword(WS_CHILD).Word(1).Word(2).Word(3).Word(4).Dword(0x12345);
    // Class by name and title by ordinal 42, then a creation-data size word of 3 and three bytes,
    // so the item ends on an odd offset.
    out.Text(u"Custom").Ordinal(42).Word(3).Byte(0xA1).Byte(0xA2).Byte(0xA3);
}

void PutPlainItem(ByteWriter& out) {
    // Align(4) pads after the previous item's odd-length creation data; the parser must skip that
    // padding to find this item.
    out.Align(4).Dword(0).Dword(0).Dword(WS_CHILD).Word(5).Word(6).Word(7).Word(8).Dword(99);
    // Class ordinal 0x0083, which the test expects back as the ListBox atom; then a lone zero word
    // for an empty title and a creation-data size of zero.
    out.Ordinal(0x0083).Word(0).Word(0);
}

TEST(DialogTemplateTest, ReadsHandMadeTemplateWithCreationData) {
    ByteWriter out = HeaderWithoutFont(2);
    PutItemWithCreationData(out);
    PutPlainItem(out);
    const std::optional<DialogTemplate> dialog = ParseDialogTemplate(out.Bytes());
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->helpId, 5u);
    EXPECT_EQ(dialog->x, -1);
    EXPECT_EQ(dialog->y, -2);
    EXPECT_EQ(dialog->menu, ResourceId::Ordinal(2));
    EXPECT_EQ(dialog->windowClass, ResourceId::Text("MyClass"));
    EXPECT_EQ(dialog->title, "Title");
    EXPECT_FALSE(dialog->font.has_value());
    ASSERT_EQ(dialog->items.size(), 2u);
    const DialogItemTemplate& custom = dialog->items[0];
    EXPECT_EQ(custom.helpId, 9u);
    EXPECT_EQ(custom.id, 0x12345u);
    EXPECT_EQ(custom.windowClass, ResourceId::Text("Custom"));
    EXPECT_EQ(custom.title, ResourceId::Ordinal(42));
    EXPECT_EQ(custom.creationData, (std::vector<BYTE>{0xA1, 0xA2, 0xA3}));
    const DialogItemTemplate& list = dialog->items[1];
    EXPECT_EQ(list.x, 5);
    EXPECT_EQ(list.cy, 8);
    EXPECT_EQ(list.id, 99u);
    EXPECT_EQ(list.windowClass, Atom(DialogClassAtom::ListBox));
    EXPECT_EQ(list.title, ResourceId::Text(""));
}

struct MalformedCase {
    std::string name;
    Bytes bytes;
};

std::vector<MalformedCase> MalformedCases() {
    // Claims three items but only two follow, so reading the third runs out of bytes.
    ByteWriter moreItemsThanPresent = HeaderWithoutFont(3);
    PutItemWithCreationData(moreItemsThanPresent);
    PutPlainItem(moreItemsThanPresent);
    ByteWriter creationDataPastEnd = HeaderWithoutFont(1);
    // Help id, extended style, style, x and y, cx and cy, then id 1, each pair packed into one
    // DWORD.
    creationDataPastEnd.Align(4).Dword(0).Dword(0).Dword(0).Dword(0).Dword(0).Dword(1);
    // Class ordinal and empty title, then a creation-data size of 0xFFFF with only one byte behind
    // it.
    creationDataPastEnd.Ordinal(0x80).Word(0).Word(0xFFFF).Byte(1);
    ByteWriter fontCutShort;
    // DS_SETFONT with zero items, so a font block follows the empty menu, class and title.
    fontCutShort.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(DS_SETFONT).Word(0);
    fontCutShort.Dword(0).Dword(0).Word(0).Word(0).Word(0).Word(8).Word(400).Byte(0).Byte(1);
    // The typeface stops after two characters with no terminating zero, at the very end of the
    // bytes.
    fontCutShort.Word('M').Word('S');
    // OldFormat starts with a style DWORD, as a plain DLGTEMPLATE does, so its first two words are
    // not version 1 and 0xFFFF. WrongSignature has version 1 but 0xFFFE.
    return {
        {"NoBytes", {}},
        {"OldFormat", ByteWriter{}.Dword(WS_POPUP).Dword(0).Word(0).Dword(0).Dword(0).Bytes()},
        {"WrongSignature", ByteWriter{}.Word(1).Word(0xFFFE).Dword(0).Dword(0).Dword(0).Bytes()},
        {"MoreItemsThanPresent", moreItemsThanPresent.Bytes()},
        {"CreationDataPastTheEnd", creationDataPastEnd.Bytes()},
        {"TypefaceWithoutItsZero", fontCutShort.Bytes()},
    };
}

class MalformedDialogTemplateTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDialogTemplateTest, IsRejected) {
    // Any failure must come back as an empty optional; a partial template would make has_value
    // true.
    EXPECT_FALSE(ParseDialogTemplate(GetParam().bytes).has_value());
}

INSTANTIATE_TEST_SUITE_P(Templates, MalformedDialogTemplateTest,
                         testing::ValuesIn(MalformedCases()), RowName{});

// Each cut is copied into a buffer of its own size, so a read past it trips the sanitizer.
TEST(DialogTemplateTest, EveryCutOfTheTemplateIsRejected) {
    const Bytes whole = TestDialogBytes();
    // The whole template must parse, or the loop below proves nothing.
    ASSERT_TRUE(ParseDialogTemplate(whole).has_value());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // Every strict prefix, from zero bytes up to one byte short of the whole, must be
        // rejected.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(ParseDialogTemplate(cut).has_value()) << "cut at " << size;
    }
}

} // namespace
