/*
 * Tests ResourceReader, a reader over a byte buffer that handles little-endian fields,
 * zero-terminated UTF-16 strings converted to UTF-8, resource ids, counted strings and alignment.
 * The rows fix, for each input, the value read and the offset afterwards. A failed read must leave
 * both the target and the offset as they were, so each test seeds its target with a sentinel to
 * check this.
 */
#include "platform/win32/ResourceReader.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/resources/ByteWriter.h"
#include "tests/platform/resources/ResourceIdPrinter.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct StringCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // Nothing when the read must fail.
    std::optional<std::string> expected;
    std::size_t offsetAfter;
};

std::vector<StringCase> StringCases() {
    // Offsets count two bytes per UTF-16 unit, the zero included: "Hi" is three units, 6 bytes.
    // The pair D834 DD1E joins to U+1D11E, four UTF-8 bytes. A surrogate without its partner
    // becomes the three bytes of U+FFFD, and the unit after it is read on its own.
    return {
        {"Ascii", ByteWriter{}.Text(u"Hi").Bytes(), "Hi", 6},
        {"Empty", ByteWriter{}.Word(0).Bytes(), "", 2},
        {"StopsAtFirstZero", ByteWriter{}.Text(u"A").Text(u"B").Bytes(), "A", 4},
        {"TwoByteCharacter", ByteWriter{}.Text(u"\u00F6").Bytes(), "\xC3\xB6", 4},
        {"ThreeByteCharacter", ByteWriter{}.Text(u"\u20AC").Bytes(), "\xE2\x82\xAC", 4},
        {"SurrogatePair", ByteWriter{}.Word(0xD834).Word(0xDD1E).Word(0).Bytes(),
         "\xF0\x9D\x84\x9E", 6},
        {"HighSurrogateBeforeLetter", ByteWriter{}.Word(0xD834).Word('A').Word(0).Bytes(),
         "\xEF\xBF\xBD"
         "A",
         6},
        {"HighSurrogateAtEnd", ByteWriter{}.Word('A').Word(0xD834).Word(0).Bytes(), "A\xEF\xBF\xBD",
         6},
        {"LowSurrogateAlone", ByteWriter{}.Word(0xDD1E).Word(0).Bytes(), "\xEF\xBF\xBD", 4},
        {"NoTerminator", ByteWriter{}.Word('H').Word('i').Bytes(), std::nullopt, 0},
        {"HalfTerminator", ByteWriter{}.Word('H').Byte(0).Bytes(), std::nullopt, 0},
        {"NoBytes", {}, std::nullopt, 0},
    };
}

class ReadStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(ReadStringTest, ConvertsToUtf8AndStopsAfterTheZero) {
    const StringCase& row = GetParam();
    ResourceReader reader{row.bytes};
    std::string text = "unchanged";
    EXPECT_EQ(reader.Read(text), row.expected.has_value());
    EXPECT_EQ(text, row.expected.value_or("unchanged"));
    EXPECT_EQ(reader.Offset(), row.offsetAfter);
}

INSTANTIATE_TEST_SUITE_P(Strings, ReadStringTest, testing::ValuesIn(StringCases()), RowName{});

struct IdCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::optional<ResourceId> expected;
    std::size_t offsetAfter;
};

std::vector<IdCase> IdCases() {
    // An ordinal takes 4 bytes, a 0xFFFF word and then the value, so a 0xFFFF word followed by a
    // single byte fails. Text is read like a string: "BUTTON" is 7 units, 14 bytes, and a lone
    // zero word gives empty text.
    return {
        {"Ordinal", ByteWriter{}.Ordinal(0x80).Bytes(), ResourceId::Ordinal(0x80), 4},
        {"Text", ByteWriter{}.Text(u"BUTTON").Bytes(), ResourceId::Text("BUTTON"), 14},
        {"Absent", ByteWriter{}.Word(0).Bytes(), ResourceId::Text(""), 2},
        {"OrdinalCutShort", ByteWriter{}.Word(0xFFFF).Byte(1).Bytes(), std::nullopt, 0},
        {"TextCutShort", ByteWriter{}.Word('A').Bytes(), std::nullopt, 0},
    };
}

class ReadIdTest : public testing::TestWithParam<IdCase> {};

TEST_P(ReadIdTest, ReadsOrdinalOrText) {
    const IdCase& row = GetParam();
    ResourceReader reader{row.bytes};
    ResourceId id = ResourceId::Ordinal(0xBEEF);
    EXPECT_EQ(reader.Read(id), row.expected.has_value());
    EXPECT_EQ(id, row.expected.value_or(ResourceId::Ordinal(0xBEEF)));
    EXPECT_EQ(reader.Offset(), row.offsetAfter);
}

INSTANTIATE_TEST_SUITE_P(Ids, ReadIdTest, testing::ValuesIn(IdCases()), RowName{});

TEST(ResourceReaderTest, ReadsLittleEndianFieldsOfEachWidth) {
    // Bytes 01 02 03 04 read as 0x04030201. FE FF read into a signed word is 0xFFFE, which is -2.
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x7F};
    ResourceReader reader{bytes};
    DWORD dword = 0;
    std::int16_t signedWord = 0;
    BYTE byte = 0;
    ASSERT_TRUE(reader.Read(dword));
    ASSERT_TRUE(reader.Read(signedWord));
    ASSERT_TRUE(reader.Read(byte));
    EXPECT_EQ(dword, 0x04030201u);
    EXPECT_EQ(signedWord, -2);
    EXPECT_EQ(byte, 0x7F);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(ResourceReaderTest, FailedReadLeavesFieldAndPosition) {
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03};
    ResourceReader reader{bytes};
    DWORD dword = 7;
    // Three bytes are too few for a dword. Afterwards a word takes two bytes and leaves one, so
    // the second word and a 2-byte read both fail without moving the offset from 2.
    EXPECT_FALSE(reader.Read(dword));
    EXPECT_EQ(dword, 7u);
    EXPECT_EQ(reader.Offset(), 0u);
    WORD word = 0;
    ASSERT_TRUE(reader.Read(word));
    EXPECT_EQ(word, 0x0201);
    EXPECT_FALSE(reader.Read(word));
    EXPECT_FALSE(reader.ReadBytes(2).has_value());
    EXPECT_EQ(reader.Offset(), 2u);
}

TEST(ResourceReaderTest, AlignsFromTheStartAndNotPastTheEnd) {
    const std::vector<std::uint8_t> bytes(6, 0);
    ResourceReader reader{bytes};
    // Alignment counts from the start of the buffer. At 0 nothing moves, and at 1 the offset goes
    // to 4. At 5 the next boundary, 8, lies past the 6 bytes, so the call fails and the offset
    // stays at 5.
    EXPECT_TRUE(reader.AlignTo(4));
    EXPECT_EQ(reader.Offset(), 0u);
    ASSERT_TRUE(reader.Skip(1));
    EXPECT_TRUE(reader.AlignTo(4));
    EXPECT_EQ(reader.Offset(), 4u);
    ASSERT_TRUE(reader.Skip(1));
    EXPECT_FALSE(reader.AlignTo(4));
    EXPECT_EQ(reader.Offset(), 5u);
}

TEST(ResourceReaderTest, CountedStringNeedsAllItsUnits) {
    const std::vector<std::uint8_t> bytes = ByteWriter{}.Word('O').Word('K').Word('!').Bytes();
    ResourceReader reader{bytes};
    // The count is in UTF-16 units with no zero. Asking for 4 units where 3 exist fails whole,
    // while 2 units give "OK" and move 4 bytes.
    EXPECT_FALSE(reader.ReadCountedString(4).has_value());
    EXPECT_EQ(reader.Offset(), 0u);
    EXPECT_EQ(reader.ReadCountedString(2), "OK");
    EXPECT_EQ(reader.Offset(), 4u);
}

} // namespace
