/*
 * Checks DescribeFileKind, which maps a buffer and a size to a phrase naming the kind of file, or
 * to an empty string where it names none, such as MP3 frames, ID3 tags, bad text or random bytes.
 * Helpers build the start of each format from little- and big-endian fields. Each row runs twice:
 * once in a buffer exactly the head's size, and once followed by the rest of its header and NULs
 * while only the head's size is passed. In both runs the answer must depend only on the given
 * bytes.
 */
#include "cli/FileKind.h"

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

using namespace std::string_literals;

// Low byte first, so 0x1234 becomes "\x34\x12".
std::string Le16(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// Low half first, so 16 becomes the bytes 10 00 00 00.
std::string Le32(std::uint32_t value) {
    return Le16(static_cast<std::uint16_t>(value & 0xFFFF)) +
           Le16(static_cast<std::uint16_t>(value >> 16));
}

// High byte first, the order of the MP4 and AIFF sizes.
std::string Be32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xFF),
            static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
}

// A fmt chunk of 16 bytes: stereo, 44.1 kHz, 16 bits, whatever the tag says.
std::string FmtChunk(std::uint16_t formatTag) {
    // The byte rate of 176400 is 44100 samples times a block of 4 bytes (2 channels of 16 bits).
    return "fmt "s + Le32(16) + Le16(formatTag) + Le16(2) + Le32(44100) + Le32(176400) + Le16(4) +
           Le16(16);
}

std::string Riff(const std::string& form, const std::string& chunks) {
    // The RIFF size counts the form's four bytes and the chunks but not its own eight-byte header.
    // For Wav(1), the 24-byte fmt chunk plus the 8-byte data chunk give 36, which makes a 44-byte
    // file.
    return "RIFF"s + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + form + chunks;
}

std::string Wav(std::uint16_t formatTag) {
    // An empty data chunk follows the fmt chunk, so the head ends exactly where audio would start.
    return Riff("WAVE", FmtChunk(formatTag) + "data" + Le32(0));
}

// The first page of a logical stream: one segment holding the identification packet.
std::string OggPage(const std::string& packet) {
    // The page header holds version 0, header type 2, a zero granule, serial 0x1234, sequence 0
    // and CRC 0. The segment count sits at offset 26 and the lacing byte at 27, so the packet
    // begins at 28, which is where the Ogg rows cut. A single lacing byte limits the packet to 255
    // bytes.
    return "OggS\0\x02"s + std::string(8, '\0') + Le32(0x1234) + Le32(0) + Le32(0) + "\x01" +
           static_cast<char>(packet.size()) + packet;
}

// The box is 24 bytes: the size, "ftyp", the major brand, a zero minor version, then the brand
// again and "isom" as compatible brands.
std::string Ftyp(const std::string& brand) {
    return Be32(24) + "ftyp" + brand + Be32(0) + brand + "isom";
}

std::string Form(const std::string& type) {
    // Only the form type and the header of a COMM chunk are written, with none of its body.
    return "FORM"s + Be32(46) + type + "COMM" + Be32(18);
}

std::string RandomBytes() {
    // The seed is fixed, so every run sees the same 64 bytes.
    std::mt19937 engine(20240611);
    std::string bytes;
    for (int i = 0; i < 64; ++i)
        bytes += static_cast<char>(engine() & 0xFF);
    return bytes;
}

// An empty expected string means no kind should be named.
struct KindCase {
    std::string name;
    std::string head;
    std::string expected;
    // Bytes that lie past the head in memory and would change the answer if they were read: the
    // rest of a header the head cuts short.
    std::string tail{};
};

std::vector<KindCase> KindCases() {
    // The 44-byte PCM WAV that the cut rows slice. Offset 6 falls in the RIFF size, 10 in the
    // form, 18 in the fmt chunk's size and 21 in the format tag.
    const std::string wav = Wav(1);
    const std::string vorbis = OggPage("\x01vorbis\0\0\0\0\x02"s);
    const std::string asf = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"s;
    return {
        {"Empty", "", "an empty file"},

        {"WavPcm", wav, "a WAV file (PCM)"},
        {"WavFloat", Wav(3), "a WAV file (floating point)"},
        {"WavExtensible", Wav(0xFFFE), "a WAV file (extensible)"},
        {"WavAdpcm", Wav(2), "a WAV file"},
        {"WavFmtAfterAnOddSizedChunk", Riff("WAVE", "JUNK"s + Le32(3) + "abc\0"s + FmtChunk(3)),
         "a WAV file (floating point)"},
        {"WavFmtPastTheHead", Riff("WAVE", "LIST"s + Le32(100) + std::string(40, 'x')),
         "a WAV file"},
        // Added in 32 bits, this size would wrap the offset back onto the fmt chunk behind it.
        {"WavChunkSizeNear4GiB", Riff("WAVE", "JUNK"s + Le32(0xFFFFFFFF) + FmtChunk(3)),
         "a WAV file"},
        {"WavCutInTheFormatTag", wav.substr(0, 21), "a WAV file", wav.substr(21)},
        {"WavCutInTheFmtChunkHeader", wav.substr(0, 18), "a WAV file", wav.substr(18)},
        {"RiffCutInItsSize", wav.substr(0, 6), "a RIFF file", wav.substr(6)},
        {"RiffCutInTheForm", wav.substr(0, 10), "a RIFF file", wav.substr(10)},
        {"Avi", Riff("AVI ", "LIST"s + Le32(0)), "an AVI file"},
        {"WebP", Riff("WEBP", "VP8 "s + Le32(0)), "a WebP image"},
        {"RiffOfAnotherForm", Riff("RMID", "data"s + Le32(0)), "a RIFF file"},

        {"Flac", "fLaC\0\0\0\x22"s, "a FLAC file"},

        {"OggVorbis", vorbis, "an Ogg Vorbis file"},
        {"OggOpus", OggPage("OpusHead\x01\x02"), "an Ogg Opus file"},
        {"OggFlac", OggPage("\177FLAC\x01\0"s), "an Ogg FLAC file"},
        {"OggTheora", OggPage("\x80theora\x03"), "an Ogg file"},
        {"OggCutBeforeTheSegmentCount", vorbis.substr(0, 26), "an Ogg file", vorbis.substr(26)},
        {"OggCutBeforeThePacket", vorbis.substr(0, 28), "an Ogg file", vorbis.substr(28)},
        {"OggCutInThePacketsName", vorbis.substr(0, 32), "an Ogg file", vorbis.substr(32)},

        {"M4a", Ftyp("M4A "), "an M4A (MP4 audio) file"},
        {"M4b", Ftyp("M4B "), "an M4A (MP4 audio) file"},
        {"Mp4", Ftyp("isom"), "an MP4 file"},
        {"QuickTime", Ftyp("qt  "), "an MP4 file"},
        {"FtypCutInTheBrand", Ftyp("M4A ").substr(0, 10), "an MP4 file", Ftyp("M4A ").substr(10)},
        {"FtypCutInItsName", Ftyp("M4A ").substr(0, 7), "", Ftyp("M4A ").substr(7)},

        {"AdtsMpeg4", "\xFF\xF1\x50\x80\x2E\x7F\xFC"s, "an AAC (ADTS) file"},
        {"AdtsMpeg2WithCrc", "\xFF\xF8\x50\x80\x2E\x7F\xFC\x00\x00"s, "an AAC (ADTS) file"},
        {"AdtsCutAfterTheFirstByte", "\xFF", "", "\xF1\x50\x80"},

        {"Mpeg1LayerIII", "\xFF\xFB\x90\x64\0\0\0\0"s, ""},
        {"Mpeg2LayerIII", "\xFF\xF3\x90\x64\0\0\0\0"s, ""},
        {"Mpeg25LayerIII", "\xFF\xE3\x90\x64\0\0\0\0"s, ""},
        {"Mpeg1LayerII", "\xFF\xFD\x90\x64\0\0\0\0"s, ""},
        {"Mpeg1LayerI", "\xFF\xFF\x90\x64\0\0\0\0"s, ""},
        // The short sync with the layer bits ADTS uses: not ADTS either.
        {"Mpeg25ReservedLayer", "\xFF\xE1\x90\x64\0\0\0\0"s, ""},

        {"Id3v2Tag", "ID3\x04\0\0\0\0\x02\x01TIT2\0\0\0\x05\0\0\x03"s, ""},
        {"Id3Alone", "ID3", ""},

        {"Aiff", Form("AIFF"), "an AIFF file"},
        {"Aifc", Form("AIFC"), "an AIFF-C file"},

        {"Matroska", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01"s, "a Matroska or WebM file"},
        {"Asf", asf, "a Windows Media (ASF) file"},
        {"AsfCutInItsGuid", asf.substr(0, 7), "", asf.substr(7)},

        {"Pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"s, "a PDF document"},
        {"Png", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s, "a PNG image"},
        {"Jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s, "a JPEG image"},
        {"JpegCutAfterTwoBytes", "\xFF\xD8", "", "\xFF\xE0"},
        {"Gif87a", "GIF87a\x01\0\x01\0\x80\0\0"s, "a GIF image"},
        {"Gif89a", "GIF89a\x01\0\x01\0\x80\0\0"s, "a GIF image"},
        {"Zip", "PK\x03\x04\x14\0\0\0\x08\0"s, "a ZIP archive"},
        {"Gzip", "\x1F\x8B\x08\0\0\0\0\0\0\x03"s, "a gzip-compressed file"},
        {"Elf", "\177ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0"s, "an ELF executable"},

        {"AsciiText", "#!/bin/sh\r\n\techo \"hello\" > out.txt\n", "a text file"},
        {"Utf8Text", "Gr\xC3\xBC\xC3\x9F, \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\n",
         "a text file"},
        {"Utf8TextWithByteOrderMark", "\xEF\xBB\xBFhello\n", "a text file"},
        {"Utf8CutByTheHead", "caf\xC3", "a text file", "\xA9"},
        {"ControlCharacter", "hello\x1B[0mworld", ""},
        {"NulInText", "hello\0world"s, ""},
        {"Latin1", "caf\xE9 au lait", ""},
        {"OverlongUtf8", "a\xC0\xAF", ""},
        {"OverlongThreeByteUtf8", "a\xE0\x80\xAF", ""},
        {"OverlongFourByteUtf8", "a\xF0\x80\x80\xAF", ""},
        {"Utf8Surrogate", "a\xED\xA0\x80", ""},
        {"Utf8PastUnicode", "a\xF4\x90\x80\x80", ""},
        {"StrayContinuationByte", "abc\x80", ""},
        {"Utf8MissingContinuation", "\xE6\x97z", ""},

        {"RandomBytes", RandomBytes(), ""},
    };
}

class FileKindTest : public testing::TestWithParam<KindCase> {};

// A buffer of exactly the head's size, so that the sanitizer build stops a read past its end.
TEST_P(FileKindTest, NamesTheKind) {
    const KindCase& c = GetParam();
    // The head is copied into a vector of exactly its size, so nothing lies in valid memory past
    // it.
    const std::vector<unsigned char> head(c.head.begin(), c.head.end());
    EXPECT_EQ(DescribeFileKind(head.data(), head.size()), c.expected);
}

// The same head followed in memory by the rest of its header, or by NULs that would end any
// text: the answer must not see them in a build without the sanitizer either.
TEST_P(FileKindTest, StopsAtTheGivenSize) {
    const KindCase& c = GetParam();
    // The tail completes the cut header, and the 64 NULs would end any text, so reading past the
    // head would change the answer.
    const std::string bytes = c.head + c.tail + std::string(64, '\0');
    const std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
    // Only the head's size is passed, although the buffer is longer.
    EXPECT_EQ(DescribeFileKind(buffer.data(), c.head.size()), c.expected);
}

// RowName turns each row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Rows, FileKindTest, testing::ValuesIn(KindCases()), RowName());

} // namespace
