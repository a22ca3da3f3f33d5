/*
 * Checks the icon-group reader against the icon built into the test program and against group
 * directories built by hand. ReadIco parses the .ico file the icon was compiled from, so
 * LoadIconImages can be compared with that file image by image. ParseIconGroup's entries are
 * followed to the RT_ICON resources they name. Malformed directories, a missing group and a
 * foreign module handle must all give no value.
 */
#include "platform/win32/IconGroup.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/Module.h"
#include "platform/win32/ResourceReader.h"
#include "platform/win32/Resources.h"
#include "tests/platform/resources/ByteWriter.h"
#include "tests/platform/resources/TestResource.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

using Data = std::vector<std::uint8_t>;

// An image as the .ico file lists it: ICONDIRENTRY gives the same fields as the group's entry,
// with the image's file offset where the group has its resource id.
struct IcoImage {
    IconGroupEntry entry;
    Data bytes;
};

// Returns an empty list on any short read, or when an image runs past the end of the file, so
// callers check the count before indexing.
std::vector<IcoImage> ReadIco(const Data& ico) {
    ResourceReader reader{ico};
    WORD reserved = 0;
    WORD type = 0;
    WORD count = 0;
    std::vector<IcoImage> images;
    if (!reader.Read(reserved) || !reader.Read(type) || !reader.Read(count))
        return images;
    for (WORD i = 0; i < count; ++i) {
        IcoImage image;
        DWORD offset = 0;
        // The skipped byte after the colour count is the reserved field. The DWORD read after the
        // size is the image's file offset, which the group entry replaces with a resource id, so
        // entry.id is left unset here.
        if (!reader.Read(image.entry.width) || !reader.Read(image.entry.height) ||
            !reader.Read(image.entry.colorCount) || !reader.Skip(1) ||
            !reader.Read(image.entry.planes) || !reader.Read(image.entry.bitCount) ||
            !reader.Read(image.entry.bytesInRes) || !reader.Read(offset) ||
            offset + image.entry.bytesInRes > ico.size())
            return {};
        image.bytes.assign(ico.begin() + offset, ico.begin() + offset + image.entry.bytesInRes);
        images.push_back(std::move(image));
    }
    return images;
}

TEST(IconGroupTest, ImagesMatchTheIconFile) {
    // The icon's file holds three images.
    const std::vector<IcoImage> ico = ReadIco(ReadFileBytes(VELORIN_TEST_ICON));
    ASSERT_EQ(ico.size(), 3u);
    const std::optional<std::vector<IconImage>> images =
        LoadIconImages(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_TRUE(images.has_value());
    ASSERT_EQ(images->size(), ico.size());
    // Images must come back in the order of the file's directory, each with its bytes unchanged.
    for (std::size_t i = 0; i < ico.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const IconGroupEntry& entry = (*images)[i].entry;
        EXPECT_EQ(entry.width, ico[i].entry.width);
        EXPECT_EQ(entry.height, ico[i].entry.height);
        EXPECT_EQ(entry.colorCount, ico[i].entry.colorCount);
        EXPECT_EQ(entry.planes, ico[i].entry.planes);
        EXPECT_EQ(entry.bitCount, ico[i].entry.bitCount);
        EXPECT_EQ(entry.bytesInRes, ico[i].entry.bytesInRes);
        EXPECT_EQ(Data((*images)[i].bytes.begin(), (*images)[i].bytes.end()), ico[i].bytes);
    }
    // The 48-pixel image is a PNG, kept as it is.
    EXPECT_EQ(Data(ico[2].bytes.begin(), ico[2].bytes.begin() + 4), (Data{0x89, 'P', 'N', 'G'}));
}

TEST(IconGroupTest, GroupNamesEachImageByItsResourceId) {
    const std::optional<std::span<const BYTE>> group =
        FindResourceData(nullptr, RT_GROUP_ICON, MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_TRUE(group.has_value());
    const std::optional<std::vector<IconGroupEntry>> entries = ParseIconGroup(*group);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3u);
    // Each entry's id must name an RT_ICON resource exactly bytesInRes bytes long.
    for (const IconGroupEntry& entry : *entries) {
        const std::optional<std::span<const BYTE>> image =
            FindResourceData(nullptr, RT_ICON, MAKEINTRESOURCE(entry.id));
        ASSERT_TRUE(image.has_value()) << "icon " << entry.id;
        EXPECT_EQ(image->size(), entry.bytesInRes);
    }
}

TEST(IconGroupTest, NothingWhenGroupOrImageIsMissing) {
    // A handle value that is not the program's module.
    const auto other = reinterpret_cast<HINSTANCE>(0x1000);
    // The IDR_BROKEN_ICON group, an id with no group behind it, and a foreign module must each
    // give nothing rather than a partial list.
    EXPECT_FALSE(LoadIconImages(nullptr, MAKEINTRESOURCE(IDR_BROKEN_ICON)).has_value());
    EXPECT_FALSE(LoadIconImages(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME + 100)).has_value());
    EXPECT_FALSE(LoadIconImages(other, MAKEINTRESOURCE(IDR_MAINFRAME)).has_value());
}

ByteWriter Entry(ByteWriter out, BYTE size, WORD id) {
    // A 14-byte group entry: width and height both set to size, no colour count, reserved zero,
    // one plane, 32 bits, 1000 bytes and the image id. The writer is taken and returned by value,
    // so calls can nest.
    return out.Byte(size).Byte(size).Byte(0).Byte(0).Word(1).Word(32).Dword(1000).Word(id);
}

TEST(IconGroupTest, ReadsHandMadeGroup) {
    // A directory with reserved 0, type 1 and count 2, followed by entries for ids 7 and 8.
    const ByteWriter group = Entry(Entry(ByteWriter{}.Word(0).Word(1).Word(2), 0, 7), 16, 8);
    const std::optional<std::vector<IconGroupEntry>> entries = ParseIconGroup(group.Bytes());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    // A width of 0 is kept exactly as it was read.
    EXPECT_EQ((*entries)[0].width, 0);
    EXPECT_EQ((*entries)[0].bytesInRes, 1000u);
    EXPECT_EQ((*entries)[0].id, 7);
    EXPECT_EQ((*entries)[1].height, 16);
    EXPECT_EQ((*entries)[1].planes, 1);
    EXPECT_EQ((*entries)[1].bitCount, 32);
    EXPECT_EQ((*entries)[1].id, 8);
}

struct MalformedCase {
    std::string name;
    Data bytes;
};

class MalformedIconGroupTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedIconGroupTest, IsRejected) {
    EXPECT_FALSE(ParseIconGroup(GetParam().bytes).has_value());
}

// DirectoryCutShort lacks the count word, and CursorGroup has type 2. ReservedNotZero sets the
// first word to 1. CountPastTheEntries claims two entries but holds one, and EntryCutShort stops
// four bytes into its entry.
INSTANTIATE_TEST_SUITE_P(
    Groups, MalformedIconGroupTest,
    testing::Values(
        MalformedCase{"NoBytes", {}},
        MalformedCase{"DirectoryCutShort", ByteWriter{}.Word(0).Word(1).Bytes()},
        MalformedCase{"CursorGroup", Entry(ByteWriter{}.Word(0).Word(2).Word(1), 32, 1).Bytes()},
        MalformedCase{"ReservedNotZero",
                      Entry(ByteWriter{}.Word(1).Word(1).Word(1), 32, 1).Bytes()},
        MalformedCase{"CountPastTheEntries",
                      Entry(ByteWriter{}.Word(0).Word(1).Word(2), 32, 1).Bytes()},
        MalformedCase{"EntryCutShort",
                      ByteWriter{}.Word(0).Word(1).Word(1).Byte(32).Byte(32).Word(0).Bytes()}),
    RowName{});

} // namespace
