/*
 * Checks two ID3v2 functions against tables of cases. Id3v2TagSizeRows copies each ten-byte header
 * into an array and compares what Id3v2TagSize returns: the whole tag's length, header and any
 * footer included, or zero for a header it rejects. SkipId3v2TagsRows opens each input as a memory
 * stream with fmemopen and runs SkipId3v2Tags over it. It then checks the bytes skipped, the
 * pastTheEnd flag, and that the stream's position equals the skipped count.
 */
#include "converter/Id3v2.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/Id3Tags.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

using TagHeader = std::vector<unsigned char>;

struct TagSizeCase {
    std::string name;
    TagHeader header;
    std::int64_t expected;
};

std::vector<TagSizeCase> TagSizeCases() {
    // The size is four bytes of seven bits each: 0x00 0x00 0x02 0x01 gives 2 << 7 + 1 = 257, plus
    // the ten-byte header; flag 0x10 in a version 4 header adds a ten-byte footer.
    return {
        {"Version3", {'I', 'D', '3', 3, 0, 0x00, 0x00, 0x00, 0x02, 0x01}, 10 + 257},
        {"Version4WithFooter", {'I', 'D', '3', 4, 0, 0x10, 0x00, 0x00, 0x02, 0x01}, 10 + 257 + 10},
        {"OtherFlagsAddNothing", {'I', 'D', '3', 4, 0, 0xE0, 0x00, 0x00, 0x02, 0x01}, 10 + 257},
        {"EmptyBody", {'I', 'D', '3', 3, 0, 0x00, 0x00, 0x00, 0x00, 0x00}, 10},
        {"LargestSize", {'I', 'D', '3', 4, 0, 0x00, 0x7F, 0x7F, 0x7F, 0x7F}, 10 + 0x0FFFFFFF},
        {"EachSizeByteCounts7Bits",
         {'I', 'D', '3', 3, 0, 0x00, 0x01, 0x02, 0x03, 0x04},
         10 + (1 << 21) + (2 << 14) + (3 << 7) + 4},
        {"MajorVersionFF", {'I', 'D', '3', 0xFF, 0, 0x00, 0x00, 0x00, 0x02, 0x01}, 0},
        {"RevisionFF", {'I', 'D', '3', 3, 0xFF, 0x00, 0x00, 0x00, 0x02, 0x01}, 0},
        {"HighBitInFirstSizeByte", {'I', 'D', '3', 3, 0, 0x00, 0x80, 0x00, 0x02, 0x01}, 0},
        {"HighBitInLastSizeByte", {'I', 'D', '3', 3, 0, 0x00, 0x00, 0x00, 0x02, 0x81}, 0},
        {"LowerCaseId", {'i', 'd', '3', 3, 0, 0x00, 0x00, 0x00, 0x02, 0x01}, 0},
        {"Id3v1Tag", {'T', 'A', 'G', 3, 0, 0x00, 0x00, 0x00, 0x02, 0x01}, 0},
        {"MpegFrameHeader", {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0, 0, 0}, 0},
    };
}

class Id3v2TagSizeRows : public testing::TestWithParam<TagSizeCase> {};

TEST_P(Id3v2TagSizeRows, GivesTheWholeTagSizeOrZero) {
    const TagSizeCase& row = GetParam();
    // std::copy writes every byte of the row into the fixed array, so each row must hold exactly
    // kId3v2HeaderSize bytes.
    ASSERT_EQ(row.header.size(), static_cast<std::size_t>(kId3v2HeaderSize));
    unsigned char header[kId3v2HeaderSize];
    std::copy(row.header.begin(), row.header.end(), header);
    EXPECT_EQ(Id3v2TagSize(header), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Id3v2TagSizeRows, testing::ValuesIn(TagSizeCases()), RowName());

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct SkipCase {
    std::string name;
    Bytes input;
    std::int64_t expected;
    bool pastTheEnd = false;
};

std::vector<SkipCase> SkipCases() {
    const Bytes audio = FalseMp3Frame();
    const Bytes v3 = MakeId3v2Tag(3, 300, false);
    const Bytes v4 = MakeId3v2Tag(4, 200, true);
    // The rows expect a version 3 tag of 300 body bytes to take 310 bytes, and a version 4 tag of
    // 200 with a footer to take 220.
    return {
        {"NoTag", audio, 0},
        {"OneTag", Concat({v3, audio}), 310},
        {"TagWithFooter", Concat({v4, audio}), 220},
        {"TwoTagsInARow", Concat({v3, v4, audio}), 310 + 220},
        {"TagIsTheWholeFile", v3, 310},
        // Nothing inside a tag's claim is audio, whatever it looks like: such a file is a tag.
        {"TagClaimingPastTheEnd", Concat({MakeId3v2Header(3, 100000, 0), audio}), 0, true},
        {"SecondTagClaimingPastTheEnd", Concat({v3, MakeId3v2Header(4, 100000, 0), audio}), 310,
         true},
        {"TooShortForAHeader", Bytes{'I', 'D', '3', 3, 0}, 0},
    };
}

class SkipId3v2TagsRows : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipId3v2TagsRows, LeavesTheInputAtTheFirstByteAfterTheTags) {
    const SkipCase& row = GetParam();
    // The row is copied because fmemopen takes a non-const buffer.
    Bytes input = row.input;
    std::FILE* stream = fmemopen(input.data(), input.size(), "rb");
    ASSERT_NE(stream, nullptr);
    const SkippedTags skipped = SkipId3v2Tags(stream, static_cast<std::int64_t>(input.size()));
    EXPECT_EQ(skipped.bytes, row.expected);
    EXPECT_EQ(skipped.pastTheEnd, row.pastTheEnd);
    // The stream must sit just after the last tag skipped. When a tag claims more bytes than the
    // input holds, it stays at that tag's start: 0 for the first such row, 310 for the second.
    EXPECT_EQ(ftello(stream), row.expected);
    std::fclose(stream);
}

INSTANTIATE_TEST_SUITE_P(Rows, SkipId3v2TagsRows, testing::ValuesIn(SkipCases()), RowName());

} // namespace
