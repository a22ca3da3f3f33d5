// The application icon: the committed res/Velorin.ico and one the generator writes now are read
// back with a reader of their own and compared with the artwork, image by image; the desktop's
// PNGs are compared with the artwork at their sizes.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packaging/icon/IconArt.h"

namespace {

constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kDibHeaderSize = 40;

struct ExpectedImage {
    int size;
    int bitsPerPixel;
    bool png;
};

// The thirteen images of the application icon, in the order the file lists them.
const std::vector<ExpectedImage> kExpectedImages = {
    {48, 4, false},  {32, 4, false},  {24, 4, false}, {16, 4, false},  {48, 8, false},
    {32, 8, false},  {24, 8, false},  {16, 8, false}, {256, 32, true}, {48, 32, false},
    {32, 32, false}, {24, 32, false}, {16, 32, false}};

std::uint32_t Le16(const QByteArray& data, std::uint32_t at) {
    return static_cast<std::uint8_t>(data[at]) | static_cast<std::uint8_t>(data[at + 1]) << 8;
}

std::uint32_t Le32(const QByteArray& data, std::uint32_t at) {
    return Le16(data, at) | Le16(data, at + 2) << 16;
}

std::uint32_t Be32(const QByteArray& data, std::uint32_t at) {
    return std::uint32_t{static_cast<std::uint8_t>(data[at])} << 24 |
           static_cast<std::uint8_t>(data[at + 1]) << 16 |
           static_cast<std::uint8_t>(data[at + 2]) << 8 | static_cast<std::uint8_t>(data[at + 3]);
}

std::uint32_t RowBytes(int width, int bitsPerPixel) {
    return (static_cast<std::uint32_t>(width * bitsPerPixel) + 31) / 32 * 4;
}

std::uint32_t PaletteBytes(int bitsPerPixel) {
    return bitsPerPixel <= 8 ? 4u << bitsPerPixel : 0;
}

// Header, palette, XOR rows and AND rows.
std::uint32_t DibBytes(int size, int bitsPerPixel) {
    return kDibHeaderSize + PaletteBytes(bitsPerPixel) +
           (RowBytes(size, bitsPerPixel) + RowBytes(size, 1)) * static_cast<std::uint32_t>(size);
}

struct DirectoryEntry {
    int width;
    int height;
    int colourCount;
    int reserved;
    int planes;
    int bitCount;
    std::uint32_t bytes;
    std::uint32_t offset;
};

DirectoryEntry ReadEntry(const QByteArray& ico, std::size_t index) {
    const auto at = static_cast<std::uint32_t>(kDirectorySize + kEntrySize * index);
    return {static_cast<std::uint8_t>(ico[at]),
            static_cast<std::uint8_t>(ico[at + 1]),
            static_cast<std::uint8_t>(ico[at + 2]),
            static_cast<std::uint8_t>(ico[at + 3]),
            static_cast<int>(Le16(ico, at + 4)),
            static_cast<int>(Le16(ico, at + 6)),
            Le32(ico, at + 8),
            Le32(ico, at + 12)};
}

// One DIB image decoded: its colours (palette images opaque) and its AND mask, top row first.
struct DecodedDib {
    QImage colours;
    std::vector<bool> masked;
};

DecodedDib DecodeDib(const QByteArray& image, int size, int bitsPerPixel) {
    const std::uint32_t pixels = kDibHeaderSize + PaletteBytes(bitsPerPixel);
    const std::uint32_t mask = pixels + RowBytes(size, bitsPerPixel) * size;
    DecodedDib decoded{QImage(size, size, QImage::Format_ARGB32),
                       std::vector<bool>(static_cast<std::size_t>(size * size))};
    for (int y = 0; y < size; ++y) {
        // Rows are stored bottom-up.
        const std::uint32_t row = pixels + RowBytes(size, bitsPerPixel) * (size - 1 - y);
        const std::uint32_t maskRow = mask + RowBytes(size, 1) * (size - 1 - y);
        for (int x = 0; x < size; ++x) {
            const auto maskByte = static_cast<std::uint8_t>(image[maskRow + x / 8]);
            decoded.masked[static_cast<std::size_t>(y * size + x)] =
                (maskByte >> (7 - x % 8) & 1) != 0;
            if (bitsPerPixel == 32) {
                const std::uint32_t at = row + 4 * static_cast<std::uint32_t>(x);
                decoded.colours.setPixel(x, y,
                                         qRgba(static_cast<std::uint8_t>(image[at + 2]),
                                               static_cast<std::uint8_t>(image[at + 1]),
                                               static_cast<std::uint8_t>(image[at]),
                                               static_cast<std::uint8_t>(image[at + 3])));
                continue;
            }
            const int pixelsPerByte = 8 / bitsPerPixel;
            const auto byte = static_cast<std::uint8_t>(image[row + x / pixelsPerByte]);
            const int shift = (pixelsPerByte - 1 - x % pixelsPerByte) * bitsPerPixel;
            const std::uint32_t index = byte >> shift & ((1u << bitsPerPixel) - 1);
            const std::uint32_t entry = kDibHeaderSize + 4 * index;
            decoded.colours.setPixel(x, y,
                                     qRgb(static_cast<std::uint8_t>(image[entry + 2]),
                                          static_cast<std::uint8_t>(image[entry + 1]),
                                          static_cast<std::uint8_t>(image[entry])));
        }
    }
    return decoded;
}

int ChannelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// How far a stored image is from the artwork drawn now, pixel by pixel.
struct Distance {
    int pixels = 0;
    int worst = 0;          // the largest channel difference of any pixel
    double mean = 0;        // the mean of each pixel's largest channel difference
    int farApart = 0;       // pixels further apart than anti-aliasing moves them
    int maskErrors = 0;     // masked pixels the artwork shows, or shown ones it leaves clear
    int edgeMaskErrors = 0; // of those, where the artwork's edge is about half covered
};

// Qt's raster engine chooses its code by instruction set, so edges and gradients drawn on
// another CPU come out a few levels apart, on a few pixels. A changed artwork moves strokes
// (whole pixels change by far more) or colours (every pixel of an area moves a little).
constexpr int kAntiAliasingSpread = 48;
constexpr double kAntiAliasingMean = 0.5;

// An edge pixel near half coverage may round to either side of the mask on another machine.
bool NearHalfCoverage(QRgb pixel) {
    return std::abs(qAlpha(pixel) - 128) < 64;
}

// How a stored pixel is compared with the artwork's.
enum class Stored {
    // With alpha (the PNG, the 32-bit DIBs): premultiplied, so that the colour under full
    // transparency does not count.
    Translucent,
    // A palette colour, opaque: where the mask hides it, it must be black for the screen to
    // show through; elsewhere it is the artwork's colour.
    Opaque,
};

// masked: one flag a pixel, top row first, for images that carry an AND mask.
Distance Measure(const QImage& stored, const QImage& artwork, const std::vector<bool>& masked,
                 Stored kind, int quantisation) {
    Distance distance;
    long total = 0;
    for (int y = 0; y < artwork.height(); ++y) {
        for (int x = 0; x < artwork.width(); ++x) {
            const QRgb want = artwork.pixel(x, y);
            const QRgb got = stored.pixel(x, y);
            const bool hidden =
                !masked.empty() && masked[static_cast<std::size_t>(y * artwork.width() + x)];
            if (!masked.empty() && hidden != (qAlpha(want) < 128)) {
                ++distance.maskErrors;
                if (NearHalfCoverage(want))
                    ++distance.edgeMaskErrors;
            }
            int apart = 0;
            if (kind == Stored::Translucent)
                apart = ChannelDistance(qPremultiply(got), qPremultiply(want));
            else if (hidden)
                apart = ChannelDistance(got | 0xFF000000u, qRgb(0, 0, 0));
            else
                apart = ChannelDistance(got | 0xFF000000u, want | 0xFF000000u);
            distance.worst = std::max(distance.worst, apart);
            total += apart;
            if (apart > kAntiAliasingSpread + quantisation)
                ++distance.farApart;
            ++distance.pixels;
        }
    }
    distance.mean = static_cast<double>(total) / distance.pixels;
    return distance;
}

std::ostream& operator<<(std::ostream& out, const Distance& d) {
    return out << "worst " << d.worst << ", mean " << d.mean << ", " << d.farApart << " of "
               << d.pixels << " pixels far apart, " << d.maskErrors << " mask errors ("
               << d.edgeMaskErrors << " at half-covered edges)";
}

// Whether a stored image drawn on another machine still shows the artwork. quantisation: how
// far the image's own encoding may move a colour.
bool WithinAntiAliasing(const Distance& distance, int quantisation) {
    // A palette's rounding moves a colour by up to its quantisation, most far less.
    return distance.farApart == 0 &&
           distance.mean <= kAntiAliasingMean + quantisation / 8.0 &&
           distance.maskErrors == distance.edgeMaskErrors;
}

void ExpectSameArtwork(const Distance& distance, int quantisation, bool drawnHere) {
    if (drawnHere) {
        EXPECT_LE(distance.worst, quantisation) << distance;
        EXPECT_EQ(distance.maskErrors, 0) << distance;
        return;
    }
    EXPECT_TRUE(WithinAntiAliasing(distance, quantisation))
        << "stale icon: regenerate it with velorin-make-icon; " << distance;
}

// The tolerance for the committed icon must still catch a changed artwork.
struct ChangedArtworkCase {
    std::string name;
    int size;
    QImage (*change)(const QImage&);
};

void PrintTo(const ChangedArtworkCase& row, std::ostream* out) {
    *out << row.name;
}

class ChangedArtworkTest : public testing::TestWithParam<ChangedArtworkCase> {};

TEST_P(ChangedArtworkTest, IsNotTakenForAntiAliasing) {
    const QImage artwork = DrawIcon(GetParam().size, IconStyle::Smooth);
    const Distance distance =
        Measure(GetParam().change(artwork), artwork, {}, Stored::Translucent, 0);
    EXPECT_FALSE(WithinAntiAliasing(distance, 0)) << distance;
}

QImage MovedOnePixel(const QImage& image) {
    QImage moved(image.size(), image.format());
    moved.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < image.width(); ++x)
            moved.setPixel(x, y, image.pixel(x - 1, y));
    return moved;
}

QImage Tinted(const QImage& image) {
    QImage tinted = image;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            tinted.setPixel(x, y, qRgba(qRed(pixel), qGreen(pixel), std::max(qBlue(pixel) - 16, 0),
                                        qAlpha(pixel)));
        }
    }
    return tinted;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedArtworkTest,
    testing::Values(ChangedArtworkCase{"MovedOnePixelAt256", 256, MovedOnePixel},
                    ChangedArtworkCase{"MovedOnePixelAt16", 16, MovedOnePixel},
                    ChangedArtworkCase{"TintedAt256", 256, Tinted},
                    ChangedArtworkCase{"TintedAt32", 32, Tinted}),
    [](const testing::TestParamInfo<ChangedArtworkCase>& row) { return row.param.name; });

struct IconFileCase {
    std::string name;
    QString path;
    // Written on this machine by the generator the artwork is drawn with now, so the images
    // must match it exactly; the committed icon was drawn on another.
    bool drawnHere;
};

void PrintTo(const IconFileCase& row, std::ostream* out) {
    *out << row.name;
}

class IconFileTest : public testing::TestWithParam<IconFileCase> {
protected:
    void SetUp() override {
        QFile file(GetParam().path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().path.toStdString();
        m_ico = file.readAll();
        ASSERT_GE(m_ico.size(), kDirectorySize + kEntrySize * kExpectedImages.size());
    }

    QByteArray ImageBytes(std::size_t index) const {
        const DirectoryEntry entry = ReadEntry(m_ico, index);
        return m_ico.mid(entry.offset, entry.bytes);
    }

    QByteArray m_ico;
};

TEST_P(IconFileTest, DirectoryListsTheThirteenImagesBackToBack) {
    EXPECT_EQ(Le16(m_ico, 0), 0u);
    EXPECT_EQ(Le16(m_ico, 2), 1u) << "type 1 is an icon";
    ASSERT_EQ(Le16(m_ico, 4), kExpectedImages.size());
    auto offset = static_cast<std::uint32_t>(kDirectorySize + kEntrySize * kExpectedImages.size());
    for (std::size_t i = 0; i < kExpectedImages.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const ExpectedImage& expected = kExpectedImages[i];
        const DirectoryEntry entry = ReadEntry(m_ico, i);
        EXPECT_EQ(entry.width, expected.size % 256) << "256 is written as 0";
        EXPECT_EQ(entry.height, expected.size % 256);
        EXPECT_EQ(entry.colourCount, expected.bitsPerPixel == 4 ? 16 : 0);
        EXPECT_EQ(entry.reserved, 0);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitCount, expected.bitsPerPixel);
        EXPECT_EQ(entry.offset, offset);
        offset += entry.bytes;
    }
    EXPECT_EQ(offset, static_cast<std::uint32_t>(m_ico.size())) << "nothing after the last image";
}

TEST_P(IconFileTest, DibHeadersDescribeTheirImages) {
    for (std::size_t i = 0; i < kExpectedImages.size(); ++i) {
        const ExpectedImage& expected = kExpectedImages[i];
        if (expected.png)
            continue;
        SCOPED_TRACE("image " + std::to_string(i));
        const QByteArray image = ImageBytes(i);
        ASSERT_GE(image.size(), kDibHeaderSize);
        const auto size = static_cast<std::uint32_t>(expected.size);
        EXPECT_EQ(Le32(image, 0), kDibHeaderSize);
        EXPECT_EQ(Le32(image, 4), size);
        EXPECT_EQ(Le32(image, 8), 2 * size) << "the height counts the XOR and the AND rows";
        EXPECT_EQ(Le16(image, 12), 1u);
        EXPECT_EQ(Le16(image, 14), static_cast<std::uint32_t>(expected.bitsPerPixel));
        EXPECT_EQ(Le32(image, 16), 0u) << "uncompressed";
        EXPECT_EQ(Le32(image, 32), 0u) << "a full palette";
        EXPECT_EQ(static_cast<std::uint32_t>(image.size()),
                  DibBytes(expected.size, expected.bitsPerPixel));
    }
}

TEST_P(IconFileTest, LargeImageIsTheArtworkAsPng) {
    const auto index = static_cast<std::size_t>(
        std::find_if(kExpectedImages.begin(), kExpectedImages.end(),
                     [](const ExpectedImage& image) { return image.png; }) -
        kExpectedImages.begin());
    const QByteArray png = ImageBytes(index);
    ASSERT_GE(png.size(), 33);
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(Be32(png, 16), 256u);
    EXPECT_EQ(Be32(png, 20), 256u);
    EXPECT_EQ(static_cast<int>(png[24]), 8) << "bits per channel";
    EXPECT_EQ(static_cast<int>(png[25]), 6) << "RGBA";
    const QImage stored = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(stored.size(), QSize(256, 256));
    const Distance distance = Measure(stored, DrawIcon(256, IconStyle::Smooth), {}, Stored::Translucent, 0);
    ExpectSameArtwork(distance, 0, GetParam().drawnHere);
}

// Every DIB shows the artwork: the 32-bit images as drawn, the palette images within what their
// palettes lose, and each mask hides the artwork's transparent surround.
TEST_P(IconFileTest, DibImagesShowTheArtwork) {
    for (std::size_t i = 0; i < kExpectedImages.size(); ++i) {
        const ExpectedImage& expected = kExpectedImages[i];
        if (expected.png)
            continue;
        SCOPED_TRACE("image " + std::to_string(i));
        const QByteArray image = ImageBytes(i);
        ASSERT_EQ(static_cast<std::uint32_t>(image.size()),
                  DibBytes(expected.size, expected.bitsPerPixel));
        const DecodedDib decoded = DecodeDib(image, expected.size, expected.bitsPerPixel);
        const QImage artwork = DrawIcon(
            expected.size, expected.bitsPerPixel == 4 ? IconStyle::Flat : IconStyle::Smooth);
        // The 16-colour images hold their few colours exactly; the 256-colour ones merge shades.
        const int quantisation = expected.bitsPerPixel == 8 ? 8 : 0;
        const Stored kind = expected.bitsPerPixel == 32 ? Stored::Translucent : Stored::Opaque;
        ExpectSameArtwork(Measure(decoded.colours, artwork, decoded.masked, kind, quantisation),
                          quantisation,
                          GetParam().drawnHere);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Icons, IconFileTest,
    testing::Values(IconFileCase{"Committed", QStringLiteral(VELORIN_COMMITTED_ICON), false},
                    IconFileCase{"Fresh", QStringLiteral(VELORIN_FRESH_ICON), true}),
    [](const testing::TestParamInfo<IconFileCase>& row) { return row.param.name; });

class HicolorIconTest : public testing::TestWithParam<int> {};

TEST_P(HicolorIconTest, PngIsTheArtworkAtItsSize) {
    const int size = GetParam();
    const QString path =
        QStringLiteral(VELORIN_HICOLOR_DIR "/%1x%1/apps/" VELORIN_APP_ID ".png").arg(size);
    const QImage png(path, "PNG");
    ASSERT_FALSE(png.isNull()) << path.toStdString();
    EXPECT_EQ(png.size(), QSize(size, size));
    EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32), DrawIcon(size, IconStyle::Smooth));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HicolorIconTest, testing::Values(16, 24, 32, 48, 64, 128, 256),
                         [](const testing::TestParamInfo<int>& row) {
                             return "Size" + std::to_string(row.param);
                         });

} // namespace
