/*
 * Checks the WAV header writers byte by byte. WritePcmWaveHeader writes into a temporary stream
 * that is pre-filled with kFiller. Each row's 44 bytes must match its expected table, the stream
 * position must end at kWaveHeaderSize, and the filler after the header must be untouched. A
 * rewrite test writes a placeholder header and then a final one over it. WriteRf64ReadyHeader
 * writes into a memory buffer, and the test reads its fields back as little-endian values at fixed
 * offsets, expecting the RIFF/JUNK layout up to the largest size a 32-bit RIFF field holds and
 * RF64/ds64 beyond it.
 */
#include "converter/WavHeader.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"
namespace {

using velorin_test::PrintTo;

using HeaderBytes = std::array<unsigned char, kWaveHeaderSize>;

// A stream already holding more bytes than a header, so a writer that runs past byte 44 or
// skips one shows up as a changed or left-over filler byte.
constexpr std::size_t kStreamSize = 64;
// Any byte of this value left after the header shows the writer stopped where it should; the RF64
// test reads the same value back as 0xAAAAAAAA just past its header.
constexpr unsigned char kFiller = 0xAA;

// The three inputs go straight to WritePcmWaveHeader, and expected is the whole header the call
// must produce.
struct HeaderCase {
    std::string name;
    std::uint32_t dataLength;
    std::int32_t sampleRate;
    std::int32_t channels;
    HeaderBytes expected;
};

// Besides ordinary formats, the rows push values past their fields: 32-bit sums that wrap, a
// channel count wider than 16 bits and a negative rate, so the header's arithmetic is pinned down
// at the edges too.
std::vector<HeaderCase> HeaderCases() {
    return {
        {"ProvisionalStereo44100",
         0x7FFFFFFF,
         44100,
         2,
         {0x52, 0x49, 0x46, 0x46, 0x23, 0x00, 0x00, 0x80, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74,
          0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1,
          0x02, 0x00, 0x04, 0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"AllZero", 0, 0, 0, {0x52, 0x49, 0x46, 0x46, 0x24, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56,
                              0x45, 0x66, 0x6D, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61, 0x00, 0x00, 0x00, 0x00}},
        {"LargestDataLength", 0xFFFFFFD0, 44100, 2, {0x52, 0x49, 0x46, 0x46, 0xF4, 0xFF, 0xFF, 0xFF,
                                                     0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74, 0x20,
                                                     0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00,
                                                     0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1, 0x02, 0x00,
                                                     0x04, 0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61,
                                                     0xD0, 0xFF, 0xFF, 0xFF}},
        {"MonoOneSecond22050", 44100, 22050, 1, {0x52, 0x49, 0x46, 0x46, 0x68, 0xAC, 0x00, 0x00,
                                                 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74, 0x20,
                                                 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                                 0x22, 0x56, 0x00, 0x00, 0x44, 0xAC, 0x00, 0x00,
                                                 0x02, 0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61,
                                                 0x44, 0xAC, 0x00, 0x00}},
        {"StereoSixSeconds44100",
         1058400,
         44100,
         2,
         {0x52, 0x49, 0x46, 0x46, 0x84, 0x26, 0x10, 0x00, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74,
          0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1,
          0x02, 0x00, 0x04, 0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61, 0x60, 0x26, 0x10, 0x00}},
        {"RiffSizeWrapsAt32Bits",
         0xFFFFFFFF,
         48000,
         2,
         {0x52, 0x49, 0x46, 0x46, 0x23, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74,
          0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x80, 0xBB, 0x00, 0x00, 0x00, 0xEE,
          0x02, 0x00, 0x04, 0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61, 0xFF, 0xFF, 0xFF, 0xFF}},
        // 65538 channels: the 16-bit fields keep the low half, the byte rate the full product.
        {"ChannelsKeepLow16Bits",
         4608,
         8000,
         0x10002,
         {0x52, 0x49, 0x46, 0x46, 0x24, 0x12, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74,
          0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x40, 0x1F, 0x00, 0x00, 0x00, 0x7D,
          0x80, 0x3E, 0x04, 0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61, 0x00, 0x12, 0x00, 0x00}},
        {"NegativeRateWraps", 0, -1, 2, {0x52, 0x49, 0x46, 0x46, 0x24, 0x00, 0x00, 0x00, 0x57,
                                         0x41, 0x56, 0x45, 0x66, 0x6D, 0x74, 0x20, 0x10, 0x00,
                                         0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF,
                                         0xFF, 0xFC, 0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x10, 0x00,
                                         0x64, 0x61, 0x74, 0x61, 0x00, 0x00, 0x00, 0x00}},
    };
}

// A scratch stream pre-filled with kFiller and rewound to its start.
std::FILE* FilledStream() {
    // If no scratch file can be made this returns nullptr, and each caller stops on its ASSERT_NE.
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr)
        return nullptr;
    const std::vector<unsigned char> filler(kStreamSize, kFiller);
    std::fwrite(filler.data(), 1, filler.size(), stream);
    // Rewinding makes the header write over the filler from offset 0 instead of appending after
    // it.
    std::rewind(stream);
    return stream;
}

std::vector<unsigned char> StreamBytes(std::FILE* stream) {
    // One byte more than the stream should hold is requested, so a stream that grew past 64 bytes
    // reads back as 65 and fails the size check; the resize trims to what fread actually returned.
    std::vector<unsigned char> bytes(kStreamSize + 1);
    // Flushing and rewinding let a read follow the writes on the same stream and start from byte
    // 0.
    std::fflush(stream);
    std::rewind(stream);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    return bytes;
}

class WavHeaderBytes : public testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeaderBytes, WritesExactly44LittleEndianBytes) {
    const HeaderCase& row = GetParam();
    std::FILE* stream = FilledStream();
    ASSERT_NE(stream, nullptr);
    WritePcmWaveHeader(stream, row.dataLength, row.sampleRate, row.channels);
    // The writer must leave the position just after the header, where sample data would be written
    // next.
    EXPECT_EQ(std::ftell(stream), kWaveHeaderSize);
    const std::vector<unsigned char> bytes = StreamBytes(stream);
    std::fclose(stream);

    // Exactly 64 bytes means the header neither cut the stream short nor extended it.
    ASSERT_EQ(bytes.size(), kStreamSize);
    const std::vector<unsigned char> header(bytes.begin(), bytes.begin() + kWaveHeaderSize);
    EXPECT_EQ(header, std::vector<unsigned char>(row.expected.begin(), row.expected.end()));
    const std::vector<unsigned char> rest(bytes.begin() + kWaveHeaderSize, bytes.end());
    EXPECT_EQ(rest, std::vector<unsigned char>(kStreamSize - kWaveHeaderSize, kFiller));
}

INSTANTIATE_TEST_SUITE_P(Rows, WavHeaderBytes, testing::ValuesIn(HeaderCases()), RowName());

// A conversion writes a placeholder first and the real length over it at the end: only the
// two length fields may differ between the two.
TEST(WavHeaderRewrite, FinalHeaderChangesOnlyTheTwoLengthFields) {
    std::FILE* stream = FilledStream();
    ASSERT_NE(stream, nullptr);
    WritePcmWaveHeader(stream, 0x7FFFFFFF, 44100, 2);
    const std::vector<unsigned char> placeholder = StreamBytes(stream);
    // StreamBytes left the position at the end of its read, so the final header would otherwise be
    // appended instead of written over the placeholder.
    std::rewind(stream);
    WritePcmWaveHeader(stream, 1058400, 44100, 2);
    const std::vector<unsigned char> final = StreamBytes(stream);
    std::fclose(stream);

    ASSERT_EQ(placeholder.size(), kStreamSize);
    ASSERT_EQ(final.size(), kStreamSize);
    std::vector<std::size_t> changed;
    // Collects every offset that differs, so an unexpected change anywhere in the 64 bytes, filler
    // included, shows up in the list.
    for (std::size_t i = 0; i < kStreamSize; ++i) {
        if (placeholder[i] != final[i])
            changed.push_back(i);
    }
    // 0x80000023 -> 0x00102684 and 0x7FFFFFFF -> 0x00102660: every byte of both fields moves.
    EXPECT_EQ(changed, (std::vector<std::size_t>{4, 5, 6, 7, 40, 41, 42, 43}));
}

// The header that keeps room for RF64: a plain RIFF/WAVE file with a JUNK chunk while the RIFF
// size fits in 32 bits, RF64 with the real sizes in ds64 beyond.
struct Rf64Case {
    std::string name;
    std::uint64_t dataLength;
    bool rf64;
};

// Reads width bytes starting at at, taking the highest address first, so bytes 10 27 00 00 at
// width 4 give 0x2710, that is 10000; the caller keeps at + width within the vector.
std::uint64_t Le(const std::vector<unsigned char>& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Returns the four bytes at at as text, for comparing chunk IDs.
std::string Text(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::string(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(at) + 4);
}

class Rf64HeaderBytes : public testing::TestWithParam<Rf64Case> {};

TEST_P(Rf64HeaderBytes, HoldsTheSizesWhereReadersLook) {
    const Rf64Case& row = GetParam();
    // Eight filler bytes past the header let the last check see that nothing was written beyond
    // it.
    std::vector<unsigned char> bytes(kRf64HeaderSize + 8, kFiller);
    // With "r+b" the stream writes into bytes itself, so the checks read the vector directly.
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "r+b");
    ASSERT_NE(stream, nullptr);
    WriteRf64ReadyHeader(stream, row.dataLength, 48000, 2);
    EXPECT_EQ(std::ftell(stream), kRf64HeaderSize);
    // Closing flushes the stream's buffer into bytes; checks made before it could still see
    // filler.
    std::fclose(stream);

    EXPECT_EQ(Text(bytes, 0), row.rf64 ? "RF64" : "RIFF");
    // The plain form carries the RIFF size, data length + 72, here; RF64 puts 0xFFFFFFFF here and
    // the real size in ds64.
    EXPECT_EQ(Le(bytes, 4, 4), row.rf64 ? 0xFFFFFFFFu : row.dataLength + 72);
    EXPECT_EQ(Text(bytes, 8), "WAVE");
    EXPECT_EQ(Text(bytes, 12), row.rf64 ? "ds64" : "JUNK");
    EXPECT_EQ(Le(bytes, 16, 4), 28u);
    // In the JUNK form the 28 bytes that ds64 would use stay zero.
    EXPECT_EQ(Le(bytes, 20, 8), row.rf64 ? row.dataLength + 72 : 0u) << "the RIFF size";
    EXPECT_EQ(Le(bytes, 28, 8), row.rf64 ? row.dataLength : 0u) << "the data size";
    // 16-bit stereo takes 4 bytes a sample frame, so 192000 data bytes give a count of 48000.
    EXPECT_EQ(Le(bytes, 36, 8), row.rf64 ? row.dataLength / 4 : 0u) << "the sample count";
    EXPECT_EQ(Le(bytes, 44, 4), 0u) << "no table";
    EXPECT_EQ(Text(bytes, 48), "fmt ");
    EXPECT_EQ(Le(bytes, 52, 4), 16u);
    EXPECT_EQ(Le(bytes, 56, 2), 1u);
    EXPECT_EQ(Le(bytes, 58, 2), 2u);
    EXPECT_EQ(Le(bytes, 60, 4), 48000u);
    // The byte rate is 48000 × 4 = 192000.
    EXPECT_EQ(Le(bytes, 64, 4), 192000u);
    EXPECT_EQ(Le(bytes, 68, 2), 4u);
    EXPECT_EQ(Le(bytes, 70, 2), 16u);
    EXPECT_EQ(Text(bytes, 72), "data");
    EXPECT_EQ(Le(bytes, 76, 4), row.rf64 ? 0xFFFFFFFFu : row.dataLength);
    EXPECT_EQ(Le(bytes, 80, 4), 0xAAAAAAAAu) << "nothing past the header";
}

// The rows sit on the boundary: 0xFFFFFFB7 + 72 is 0xFFFFFFFF and still fits 32 bits, while
// 0xFFFFFFB8 + 72 is 0x100000000 and forces RF64. Seven hours is 4,838,400,000 bytes, well past 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Rows, Rf64HeaderBytes,
    testing::Values(Rf64Case{"Empty", 0, false}, Rf64Case{"Provisional", 0x7FFFFFFF, false},
                    // The largest RIFF size a 32-bit field holds: 0xFFFFFFB7 + 72.
                    Rf64Case{"LargestPlain", 0xFFFFFFB7, false},
                    Rf64Case{"SmallestRf64", 0xFFFFFFB8, true},
                    Rf64Case{"SevenHoursAt48kStereo", 7ull * 3600 * 192000, true}),
    RowName());

} // namespace
