/*
 * Checks the resources compiled into the program through the Win32 resource layer the application
 * uses. `FindResourceData` finds raw bytes by type and name under US English. Dialog bytes go
 * through `ParseDialogTemplate` and are compared field by field, while init data, layouts, the
 * string table, icon images, the version block and the manifest are compared as bytes, values or
 * substrings. The lookup helpers report a miss with `EXPECT` and return empty data, so one missing
 * resource fails its test without crashing the others.
 */
#include "platform/win32/Resources.h"

#include <algorithm>
#include <optional>
#include <span>

#include <gtest/gtest.h>

#include "platform/win32/DialogTemplate.h"
#include "platform/win32/IconGroup.h"
#include "platform/win32/ResourceReader.h"
#include "platform/win32/WinDefs.h"
#include "res/resource.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"

namespace {

// Every lookup asks for this language, so a resource stored only under another language is
// reported missing.
constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
// Every dialog item in both templates has these two styles.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// This returns a value, so it uses `EXPECT` rather than `ASSERT`, which needs a void function. On
// a miss it returns an empty span, so later byte comparisons fail instead of reading nothing.
std::span<const BYTE> Resource(LPCSTR type, LPCSTR name) {
    const auto data = FindResourceData(nullptr, type, name, kEnglishUs);
    EXPECT_TRUE(data.has_value());
    return data.value_or(std::span<const BYTE>{});
}

// Falls back to a default template when the bytes do not parse, so the field checks report the
// failure.
DialogTemplate Template(UINT id) {
    const auto parsed = ParseDialogTemplate(Resource(RT_DIALOG, MAKEINTRESOURCE(id)));
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(DialogTemplate{});
}

// One expected dialog item. Extended style, help id and creation data are absent because every
// item is expected to have them zero or empty.
struct ItemRow {
    DWORD id;
    ResourceId windowClass;
    ResourceId title;
    std::int16_t x, y, cx, cy;
    DWORD style;
};

// The size is asserted first so that indexing below stays in range. The trace labels failures with
// the item's position counted from 1.
void ExpectItems(const DialogTemplate& dialog, const std::vector<ItemRow>& rows) {
    ASSERT_EQ(dialog.items.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        const ItemRow& row = rows[i];
        SCOPED_TRACE("item " + std::to_string(i + 1));
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.windowClass, row.windowClass);
        EXPECT_EQ(item.title, row.title);
        EXPECT_EQ(item.x, row.x);
        EXPECT_EQ(item.y, row.y);
        EXPECT_EQ(item.cx, row.cx);
        EXPECT_EQ(item.cy, row.cy);
        EXPECT_EQ(item.style, row.style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.helpId, 0u);
        EXPECT_TRUE(item.creationData.empty());
    }
}

// Predefined item classes are stored as ordinals rather than names.
ResourceId Atom(DialogClassAtom atom) {
    return ResourceId::Ordinal(static_cast<WORD>(atom));
}

void ExpectShellFont(const DialogTemplate& dialog) {
    ASSERT_TRUE(dialog.font.has_value());
    EXPECT_EQ(dialog.font->typeface, "MS Shell Dlg");
    EXPECT_EQ(dialog.font->pointSize, 8);
    EXPECT_EQ(dialog.font->weight, 0);
    EXPECT_EQ(dialog.font->italic, 0);
    EXPECT_EQ(dialog.font->charset, 1); // DEFAULT_CHARSET
}

TEST(ResourcesTest, AboutBoxTemplate) {
    const DialogTemplate about = Template(IDD_ABOUTBOX);
    EXPECT_EQ(about.style, 0x80C800C8u);
    EXPECT_EQ(about.exStyle, 0u);
    EXPECT_EQ(about.title, "About Velorin-1.06");
    EXPECT_EQ(std::vector<int>({about.x, about.y, about.cx, about.cy}),
              std::vector<int>({0, 0, 170, 62}));
    // An empty `ResourceId` means the template names no menu and no class.
    EXPECT_EQ(about.menu, ResourceId{});
    EXPECT_EQ(about.windowClass, ResourceId{});
    ExpectShellFont(about);
    const auto text = [](const char* s) { return ResourceId::Text(s); };
    // The first item shows the `IDR_MAINFRAME` icon, referred to by ordinal;
    // `IconHasThirteenImages` checks that icon's images.
    ExpectItems(about, {{static_cast<DWORD>(IDC_STATIC), Atom(DialogClassAtom::Static),
                         ResourceId::Ordinal(IDR_MAINFRAME), 14, 14, 20, 20, kChild | SS_ICON},
                        {static_cast<DWORD>(IDC_STATIC), Atom(DialogClassAtom::Static),
                         text("Velorin, Version 1.06"), 42, 14, 114, 8,
                         kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP},
                        {static_cast<DWORD>(IDC_STATIC), Atom(DialogClassAtom::Static),
                         text("Converts MP3 to 16-bit PCM WAV."), 42, 26, 114, 8,
                         kChild | SS_LEFT | WS_GROUP},
                        {IDOK, Atom(DialogClassAtom::Button), text("OK"), 113, 41, 50, 14,
                         kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP}});
}

// The items are listed in template order. About comes first and is the default push button, which
// is what makes Enter on the edit open About in the dialog tests.
TEST(ResourcesTest, MainDialogTemplate) {
    const DialogTemplate main = Template(IDD_MAIN_DIALOG);
    EXPECT_EQ(main.style, 0x90CA00C8u);
    EXPECT_EQ(main.exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    EXPECT_EQ(main.title, "Velorin-1.06");
    EXPECT_EQ(std::vector<int>({main.x, main.y, main.cx, main.cy}),
              std::vector<int>({0, 0, 321, 74}));
    EXPECT_EQ(main.menu, ResourceId{});
    EXPECT_EQ(main.windowClass, ResourceId{});
    ExpectShellFont(main);
    const auto text = [](const char* s) { return ResourceId::Text(s); };
    ExpectItems(main,
                {{IDC_BUTTON_ABOUT, Atom(DialogClassAtom::Button), text("About..."), 206, 53, 50,
                  14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
                 {IDCANCEL, Atom(DialogClassAtom::Button), text("Cancel"), 264, 53, 50, 14,
                  kChild | BS_PUSHBUTTON | WS_TABSTOP},
                 {static_cast<DWORD>(IDC_STATIC), Atom(DialogClassAtom::Static),
                  text("mp3 file path.:"), 10, 16, 62, 8, kChild | SS_LEFT | WS_GROUP},
                 {IDC_EDIT_MP3PATH, Atom(DialogClassAtom::Edit), text(""), 6, 30, 252, 14,
                  kChild | ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
                 {IDC_BUTTON_OPEN, Atom(DialogClassAtom::Button), text("Open..."), 264, 30, 50, 14,
                  kChild | BS_PUSHBUTTON | WS_TABSTOP},
                 {IDC_BUTTON_CONVERT, Atom(DialogClassAtom::Button), text("&Convert and Save..."),
                  7, 53, 90, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
                 {IDC_PROGRESS, ResourceId::Text("{35053A22-8589-11D1-B16A-00C0F0283628}"),
                  text(""), 103, 53, 96, 14, kChild}});
}

// The whole resource is compared, so any extra trailing bytes fail the test just as a wrong value
// would. Multi-byte values are little-endian.
TEST(ResourcesTest, ProgressControlInitData) {
    const std::span<const BYTE> data = Resource(RT_DLGINIT, MAKEINTRESOURCE(IDD_MAIN_DIALOG));
    const Bytes expected = {
        0xED, 0x03, 0x76, 0x03, 20,   0,    0,    0,    // control 1005, message 0x0376, 20 bytes
        0x21, 0x43, 0x34, 0x12,                         // magic 0x12344321
        0xE2, 0x0E, 0x00, 0x00, 0x61, 0x02, 0x00, 0x00, // extent 3810 x 609
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x42, // 0.0f, 100.0f
        0x00, 0x00};                                    // end of the list
    EXPECT_EQ(Bytes(data.begin(), data.end()), expected);
}

// A layout resource of two zero bytes is expected beside each dialog.
TEST(ResourcesTest, EmptyLayoutsBesideBothTemplates) {
    for (UINT id : {IDD_ABOUTBOX, IDD_MAIN_DIALOG}) {
        const std::span<const BYTE> layout = Resource("AFX_DIALOG_LAYOUT", MAKEINTRESOURCE(id));
        EXPECT_EQ(Bytes(layout.begin(), layout.end()), Bytes({0, 0})) << id;
    }
}

TEST(ResourcesTest, AboutMenuString) {
    char text[64] = {};
    // `LoadStringA` returns the characters copied without the terminator: "&About" (6) + space (1)
    // + "Velorin-1.00" (12) + "..." (3) = 22. The 64-byte buffer leaves room, so nothing is cut.
    EXPECT_EQ(LoadStringA(nullptr, IDS_ABOUTBOX, text, sizeof text), 22);
    EXPECT_STREQ(text, "&About Velorin-1.00...");
}

TEST(ResourcesTest, IconHasThirteenImages) {
    const auto images = LoadIconImages(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_TRUE(images.has_value());
    std::vector<std::pair<int, int>> sizes; // (pixels, bits per pixel)
    for (const IconImage& image : *images) {
        // A width of 0 in an icon directory entry stands for 256 pixels.
        const int pixels = image.entry.width == 0 ? 256 : image.entry.width;
        sizes.emplace_back(pixels, image.entry.bitCount);
        // The 256-pixel image is stored as PNG, so its bytes must start with the PNG signature.
        if (pixels == 256) {
            const Bytes png = {0x89, 'P', 'N', 'G'};
            EXPECT_EQ(Bytes(image.bytes.begin(), image.bytes.begin() + 4), png);
        }
    }
    // Sorting makes the check independent of the order the images are stored in: four sizes at
    // three depths plus one at 256 gives 13.
    std::sort(sizes.begin(), sizes.end());
    const std::vector<std::pair<int, int>> expected = {
        {16, 4}, {16, 8},  {16, 32}, {24, 4}, {24, 8},  {24, 32}, {32, 4},
        {32, 8}, {32, 32}, {48, 4},  {48, 8}, {48, 32}, {256, 32}};
    EXPECT_EQ(sizes, expected);
}

// A version value's reader: after its key in UTF-16, the zero and padding to a DWORD boundary.
std::optional<ResourceReader> VersionValue(std::span<const BYTE> version, const std::string& key) {
    Bytes wide;
    for (char c : key) {
        wide.push_back(static_cast<BYTE>(c));
        wide.push_back(0);
    }
    wide.insert(wide.end(), {0, 0});
    const auto at = std::search(version.begin(), version.end(), wide.begin(), wide.end());
    ResourceReader reader{version};
    if (at == version.end() ||
        !reader.Skip(static_cast<std::size_t>(at - version.begin()) + wide.size()) ||
        !reader.AlignTo(4))
        return std::nullopt;
    return reader;
}

// Yields "(missing)" when the key is not found, so the comparison shows which key was absent.
std::string VersionString(std::span<const BYTE> version, const std::string& key) {
    std::optional<ResourceReader> reader = VersionValue(version, key);
    std::string value = "(missing)";
    if (reader)
        reader->Read(value);
    return value;
}

TEST(ResourcesTest, VersionBlock) {
    const std::span<const BYTE> version = Resource(RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO));
    ResourceReader reader{version};
    // The block opens with three WORDs and the UTF-16 "VS_VERSION_INFO" with its terminator, 38
    // bytes in all, padded to 40. The ten DWORDs read after that start the fixed file info.
    ASSERT_TRUE(reader.Skip(40));
    std::vector<DWORD> fixed(10);
    for (DWORD& field : fixed)
        ASSERT_TRUE(reader.Read(field));
    const std::vector<DWORD> expected = {0xFEEF04BD, 0x00010000, 0x00010000, 0x00000001, 0x00010000,
                                         0x00000001, 0x3F,       0,          0x40004,    1};
    EXPECT_EQ(fixed, expected);
    // The string table block, found by its language and code page key.
    EXPECT_TRUE(VersionValue(version, "040904B0").has_value());
    EXPECT_EQ(VersionString(version, "FileDescription"), "Velorin-1.00");
    EXPECT_EQ(VersionString(version, "FileVersion"), "1.0.0.1");
    EXPECT_EQ(VersionString(version, "InternalName"), "Velorin-1.00.exe");
    EXPECT_EQ(VersionString(version, "OriginalFilename"), "Velorin-1.00.exe");
    EXPECT_EQ(VersionString(version, "ProductVersion"), "1.0.0.1");
    // Translation: language 0x0409, code page 1200.
    std::optional<ResourceReader> translation = VersionValue(version, "Translation");
    ASSERT_TRUE(translation.has_value());
    WORD language = 0;
    WORD codePage = 0;
    // The language is stored first, then the code page.
    ASSERT_TRUE(translation->Read(language) && translation->Read(codePage));
    EXPECT_EQ(language, 0x0409);
    EXPECT_EQ(codePage, 1200);
}

// Each part is looked up as a substring, so attribute order and spacing in the manifest do not
// matter.
TEST(ResourcesTest, ManifestAsksForCommonControls6) {
    const std::span<const BYTE> manifest =
        Resource(RT_MANIFEST, MAKEINTRESOURCE(CREATEPROCESS_MANIFEST_RESOURCE_ID));
    const std::string text(manifest.begin(), manifest.end());
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                             "publicKeyToken=\"6595b64144ccf1df\"", "level=\"asInvoker\"",
                             "uiAccess=\"false\"", ">true</dpiAware>"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

} // namespace
