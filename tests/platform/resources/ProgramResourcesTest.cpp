/*
 * Checks resource lookup in the test program's own image. It covers language choice among versions
 * of one resource, the manifest against its source file, and the VS_VERSIONINFO layout down to
 * VS_FIXEDFILEINFO. It also checks that a handle which is not the program's module finds nothing.
 * Find copies the located bytes, so the tests compare plain vectors.
 */
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/Module.h"
#include "platform/win32/ResourceReader.h"
#include "platform/win32/Resources.h"
#include "tests/platform/resources/TestResource.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

using Data = std::vector<std::uint8_t>;

// Returns nothing when the resource is absent; the default language asks for no particular
// version.
std::optional<Data> Find(LPCSTR type, LPCSTR name, WORD language = LANG_NEUTRAL) {
    const std::optional<std::span<const BYTE>> data =
        FindResourceData(GetModuleHandleA(nullptr), type, name, language);
    if (!data)
        return std::nullopt;
    return Data(data->begin(), data->end());
}

struct LanguageCase {
    std::string name;
    WORD language;
    std::string expected;
};

class ResourceLanguageTest : public testing::TestWithParam<LanguageCase> {};

// German is the first version of Localized. An exact language match wins, and any other language,
// neutral included, falls back to that first version.
TEST_P(ResourceLanguageTest, PrefersTheLanguageElseTheFirst) {
    const std::optional<Data> data = Find("TESTDATA", "Localized", GetParam().language);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ResourceLanguageTest,
    testing::Values(LanguageCase{"German", 0x0407, "de"},
                    LanguageCase{"EnglishUs", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "en"},
                    LanguageCase{"NeutralTakesFirst", LANG_NEUTRAL, "de"},
                    LanguageCase{"FrenchTakesFirst", 0x040C, "de"}),
    RowName{});

TEST(ProgramResourcesTest, ManifestHoldsTheFile) {
    const std::optional<Data> manifest =
        Find(RT_MANIFEST, MAKEINTRESOURCE(CREATEPROCESS_MANIFEST_RESOURCE_ID));
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(*manifest, ReadFileBytes(VELORIN_TEST_MANIFEST));
}

// VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO" and its zero as
// UTF-16 (32 bytes) padded to offset 40, where VS_FIXEDFILEINFO starts.
TEST(ProgramResourcesTest, VersionCarriesTheFixedFileInfo) {
    const std::optional<std::span<const BYTE>> version =
        FindResourceData(nullptr, RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO));
    ASSERT_TRUE(version.has_value());
    ResourceReader reader{*version};
    WORD length = 0;
    WORD valueLength = 0;
    std::string key;
    // Skip(2) passes the type word. The key is read as zero-terminated UTF-16, and the reader then
    // aligns to the next DWORD.
    ASSERT_TRUE(reader.Read(length) && reader.Read(valueLength) && reader.Skip(2));
    ASSERT_TRUE(reader.Read(key) && reader.AlignTo(4));
    // The length word covers the whole resource, and 52 bytes is the size of VS_FIXEDFILEINFO.
    EXPECT_EQ(length, version->size());
    EXPECT_EQ(valueLength, 52);
    EXPECT_EQ(key, "VS_VERSION_INFO");
    EXPECT_EQ(reader.Offset(), 40u);
    // The first nine DWORDs of VS_FIXEDFILEINFO; the file type after them is read separately.
    std::vector<DWORD> fixed(9);
    for (DWORD& field : fixed)
        ASSERT_TRUE(reader.Read(field));
    const std::vector<DWORD> expected = {
        0xFEEF04BD,           // signature
        0x00010000,           // structure version 1.0
        0x00010002,           // FILEVERSION 1,2,
        0x00030004,           // 3,4
        0x00010002,           // PRODUCTVERSION 1,2,
        0x00000000,           // 0,0
        VS_FFI_FILEFLAGSMASK, // FILEFLAGSMASK
        0,                    // FILEFLAGS
        VOS_NT_WINDOWS32,     // FILEOS
    };
    EXPECT_EQ(fixed, expected);
    DWORD fileType = 0;
    ASSERT_TRUE(reader.Read(fileType));
    EXPECT_EQ(fileType, static_cast<DWORD>(VFT_APP));
}

TEST(ProgramResourcesTest, OtherModuleHasNoResources) {
    const auto other = reinterpret_cast<HINSTANCE>(0x1000);
    // The same lookup succeeds with a null handle, so the failure below comes from the handle
    // alone.
    EXPECT_TRUE(FindResourceData(nullptr, RT_DIALOG, MAKEINTRESOURCE(IDD_TEST)).has_value());
    EXPECT_FALSE(FindResourceData(other, RT_DIALOG, MAKEINTRESOURCE(IDD_TEST)).has_value());
}

} // namespace
