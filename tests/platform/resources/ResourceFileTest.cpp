/*
 * Builds compiled resource files byte by byte and checks ResourceFile::Parse and Find against
 * them. Sample lays out a null entry followed by five entries. It also records each offset at
 * which a well-formed file may stop. The lookup rows search that file by type, name and language,
 * and the malformed rows each break one rule. A last test parses every prefix of the sample.
 */
#include "platform/win32/ResourceFile.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/WinDefs.h"
#include "tests/platform/resources/ByteWriter.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

using Bytes = std::vector<std::uint8_t>;

constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr WORD kGerman = 0x0407;
constexpr WORD kFrench = 0x040C;

// The entry Parse requires first: zero data size, header size 32 and ordinal 0 as both type and
// name. The header is two size dwords, two 4-byte ordinals, then 16 bytes of version, flags,
// language and characteristics.
void PutNullEntry(ByteWriter& out) {
    out.Dword(0).Dword(32).Ordinal(0).Ordinal(0).Dword(0).Word(0).Word(0).Dword(0).Dword(0);
}

// One RESOURCEHEADER, its size worked out from the type and name, then the data and padding.
void PutEntry(ByteWriter& out, const ByteWriter& typeAndName, WORD language, const Bytes& data) {
    // Type and name are padded to a 4-byte boundary, and the fixed fields after them take 16
    // bytes. Two ordinals (8 bytes) therefore give a header size of 32. "TESTDATA" and "LOCALIZED"
    // with their zeros take 18 + 20 = 38 bytes, which round to 40 and give 64.
    const std::size_t names = (typeAndName.Bytes().size() + 3) / 4 * 4;
    out.Dword(static_cast<std::uint32_t>(data.size()));
    out.Dword(static_cast<std::uint32_t>(8 + names + 16));
    out.Append(typeAndName.Bytes()).Align(4);
    out.Dword(0).Word(0x1030).Word(language).Dword(0).Dword(0);
    out.Append(data).Align(4);
}

struct SampleFile {
    Bytes bytes;
    // Where a well-formed file may end: after an entry's data, or after its padding.
    std::set<std::size_t> validEnds;
};

SampleFile Sample() {
    ByteWriter out;
    std::set<std::size_t> ends;
    PutNullEntry(out);
    ends.insert(out.Bytes().size());
    const auto put = [&](const ByteWriter& typeAndName, WORD language, const Bytes& data) {
        PutEntry(out, typeAndName, language, data);
        // This is the offset where the data stops, before its padding. Three data bytes end one
        // byte short of the entry's end, while four bytes need no padding and the set keeps a
        // single offset.
        ends.insert(out.Bytes().size() - (4 - data.size() % 4) % 4);
        ends.insert(out.Bytes().size());
    };
    put(ByteWriter{}.Ordinal(5).Ordinal(100), kEnglishUs, {1, 2, 3});
    put(ByteWriter{}.Text(u"TESTDATA").Text(u"LOCALIZED"), kGerman, {'d', 'e'});
    put(ByteWriter{}.Text(u"TESTDATA").Text(u"LOCALIZED"), kEnglishUs, {'e', 'n'});
    put(ByteWriter{}.Ordinal(10).Text(u"ODD"), kEnglishUs, {7});
    put(ByteWriter{}.Ordinal(10).Ordinal(100), kEnglishUs, {8, 9, 10, 11});
    return {out.Bytes(), ends};
}

struct FindCase {
    std::string name;
    LPCSTR type;
    LPCSTR resourceName;
    WORD language;
    std::optional<Bytes> expected;
};

std::vector<FindCase> FindCases() {
    // The rows pin the lookup rules. An entry in another language is still returned, and an exact
    // language match wins over an earlier entry in another language. Without an exact match, the
    // first entry in file order is taken. Names compare without regard to ASCII case, and an
    // ordinal never matches the string of its digits.
    return {
        {"OrdinalTypeAndName", MAKEINTRESOURCE(5), MAKEINTRESOURCE(100), kEnglishUs,
         Bytes{1, 2, 3}},
        {"OtherLanguageStillFound", MAKEINTRESOURCE(5), MAKEINTRESOURCE(100), kFrench,
         Bytes{1, 2, 3}},
        {"ExactLanguageBeforeEarlierOne", "TESTDATA", "LOCALIZED", kEnglishUs, Bytes{'e', 'n'}},
        {"FirstLanguageWithoutExactOne", "TESTDATA", "LOCALIZED", kFrench, Bytes{'d', 'e'}},
        {"NamesIgnoreAsciiCase", "TestData", "localized", kGerman, Bytes{'d', 'e'}},
        {"EntryAfterOddSizedData", MAKEINTRESOURCE(10), MAKEINTRESOURCE(100), kEnglishUs,
         Bytes{8, 9, 10, 11}},
        {"StringNameOfOddEntry", MAKEINTRESOURCE(10), "odd", kEnglishUs, Bytes{7}},
        {"OrdinalIsNotItsDigits", MAKEINTRESOURCE(5), "100", kEnglishUs, std::nullopt},
        {"SameNameOtherType", MAKEINTRESOURCE(6), MAKEINTRESOURCE(100), kEnglishUs, std::nullopt},
        {"UnknownName", MAKEINTRESOURCE(5), MAKEINTRESOURCE(101), kEnglishUs, std::nullopt},
        {"NullEntryIsNotAResource", MAKEINTRESOURCE(0), MAKEINTRESOURCE(0), 0, std::nullopt},
    };
}

class ResourceFindTest : public testing::TestWithParam<FindCase> {};

TEST_P(ResourceFindTest, FindsByTypeNameAndLanguage) {
    const FindCase& row = GetParam();
    const SampleFile sample = Sample();
    const std::optional<ResourceFile> file = ResourceFile::Parse(sample.bytes);
    ASSERT_TRUE(file.has_value());
    const std::optional<std::span<const BYTE>> data =
        file->Find(row.type, row.resourceName, row.language);
    // Stops the test when only one side holds a value, so *row.expected below is read only when
    // both do.
    ASSERT_EQ(data.has_value(), row.expected.has_value());
    if (data) {
        EXPECT_EQ(Bytes(data->begin(), data->end()), *row.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Lookups, ResourceFindTest, testing::ValuesIn(FindCases()), RowName{});

struct MalformedCase {
    std::string name;
    Bytes bytes;
};

Bytes WithNullEntry(const ByteWriter& rest) {
    ByteWriter out;
    PutNullEntry(out);
    return out.Append(rest.Bytes()).Bytes();
}

// One entry's header, type 5 and name 1, with the sizes it claims and no data behind it.
ByteWriter EntryHeader(std::uint32_t dataSize, std::uint32_t headerSize) {
    ByteWriter out;
    out.Dword(dataSize).Dword(headerSize).Ordinal(5).Ordinal(1);
    out.Dword(0).Word(0).Word(0).Dword(0).Dword(0); // data version, flags, language, versions
    return out;
}

std::vector<MalformedCase> MalformedCases() {
    ByteWriter unterminatedName;
    // Header size 40 claims room for a name, but the name's two characters end the file with no
    // zero after them.
    unterminatedName.Dword(0).Dword(40).Ordinal(10).Word('A').Word('B');
    ByteWriter nullEntryWithData;
    // A null entry that claims 4 data bytes, with those 4 bytes present (32 + 4 = 36 in all), so
    // only the null entry's rule is broken.
    nullEntryWithData.Dword(4).Dword(32).Ordinal(0).Ordinal(0).Dword(0).Dword(0).Dword(0);
    nullEntryWithData.Dword(0).Dword(0);
    ByteWriter firstEntryNotNull;
    PutEntry(firstEntryNotNull, ByteWriter{}.Ordinal(5).Ordinal(100), kEnglishUs, {1});
    // HeaderSizeSmallerThanFields claims 24 bytes where the ordinals and fixed fields take 32.
    // StrayBytesAfterLastEntry leaves 2 bytes, too few for another header.
    return {
        {"NoBytes", {}},
        {"NullEntryCutShort", ByteWriter{}.Dword(0).Dword(32).Ordinal(0).Bytes()},
        {"NullEntryWithData", nullEntryWithData.Bytes()},
        {"FirstEntryNotNull", firstEntryNotNull.Bytes()},
        {"HeaderSizeSmallerThanFields", WithNullEntry(EntryHeader(0, 24))},
        {"HeaderSizePastTheEnd", WithNullEntry(EntryHeader(0, 0x1000))},
        {"DataSizePastTheEnd", WithNullEntry(EntryHeader(0xFFFFFFF0, 32).Dword(0))},
        {"NameWithoutItsZero", WithNullEntry(unterminatedName)},
        {"StrayBytesAfterLastEntry", WithNullEntry(ByteWriter{}.Word(0))},
    };
}

class MalformedResourceFileTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedResourceFileTest, IsRejected) {
    EXPECT_FALSE(ResourceFile::Parse(GetParam().bytes).has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedResourceFileTest, testing::ValuesIn(MalformedCases()),
                         RowName{});

// Each cut is copied into a buffer of its own size, so a read past it trips the sanitizer.
TEST(ResourceFileTest, EveryCutInsideAnEntryIsRejected) {
    const SampleFile sample = Sample();
    ASSERT_TRUE(ResourceFile::Parse(sample.bytes).has_value());
    // The full length is left out of the loop because it was parsed above. Length 0 is not in
    // validEnds, so the empty prefix must be rejected too.
    for (std::size_t size = 0; size < sample.bytes.size(); ++size) {
        const Bytes cut(sample.bytes.begin(), sample.bytes.begin() + size);
        EXPECT_EQ(ResourceFile::Parse(cut).has_value(), sample.validEnds.contains(size))
            << "cut at " << size;
    }
}

} // namespace
