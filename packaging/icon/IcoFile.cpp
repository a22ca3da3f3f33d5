#include "packaging/icon/IcoFile.h"

#include <QBuffer>
#include <QHash>
#include <QList>
#include <array>
#include <cstdint>

#include "platform/win32/LittleEndian.h"

namespace {

// Pixels less than half opaque are left to the screen through the AND mask.
constexpr int kOpaqueAlpha = 128;
constexpr std::uint32_t kDibHeaderSize = 40;

// DIB rows are padded to whole 32-bit words.
std::uint32_t RowBytes(int width, int bitsPerPixel) {
    return (static_cast<std::uint32_t>(width * bitsPerPixel) + 31) / 32 * 4;
}

int BitsPerPixel(IcoEncoding encoding) {
    switch (encoding) {
    case IcoEncoding::Palette4:
        return 4;
    case IcoEncoding::Palette8:
        return 8;
    case IcoEncoding::TrueColour:
    case IcoEncoding::Png:
        return 32;
    }
    return 0;
}

bool IsOpaque(const QImage& argb, int x, int y) {
    return qAlpha(argb.pixel(x, y)) >= kOpaqueAlpha;
}

// BITMAPINFOHEADER of an icon image: the height counts the XOR rows and the AND mask rows.
void PutDibHeader(QByteArray& out, int size, int bitsPerPixel) {
    const auto side = static_cast<std::uint32_t>(size);
    PutLe32(out, kDibHeaderSize);
    PutLe32(out, side);
    PutLe32(out, 2 * side);
    PutLe16(out, 1); // planes
    PutLe16(out, static_cast<std::uint16_t>(bitsPerPixel));
    PutLe32(out, 0); // BI_RGB
    PutLe32(out, (RowBytes(size, bitsPerPixel) + RowBytes(size, 1)) * side);
    for (int field = 0; field < 4; ++field) // resolution and colour counts: all defaults
        PutLe32(out, 0);
}

// The AND mask, bottom row first: a set bit lets the screen show through.
void PutAndMask(QByteArray& out, const QImage& argb) {
    const int size = argb.width();
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(static_cast<qsizetype>(RowBytes(size, 1)), '\0');
        for (int x = 0; x < size; ++x) {
            if (!IsOpaque(argb, x, y))
                row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> x % 8);
        }
        out.append(row);
    }
}

QByteArray TrueColourDib(const QImage& argb) {
    const int size = argb.width();
    QByteArray dib;
    PutDibHeader(dib, size, 32);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = argb.pixel(x, y);
            dib.append(static_cast<char>(qBlue(pixel)));
            dib.append(static_cast<char>(qGreen(pixel)));
            dib.append(static_cast<char>(qRed(pixel)));
            dib.append(static_cast<char>(qAlpha(pixel)));
        }
    }
    PutAndMask(dib, argb);
    return dib;
}

struct Quantised {
    QList<QRgb> palette; // index 0 is black, the colour under transparent pixels
    QList<int> indices;  // one per pixel, top row first
};

// Reduces the opaque pixels to at most paletteSize - 1 colours by merging colours that agree in
// their top bits, keeping as many bits as the palette allows, and gives each group its mean
// colour. An image with few enough colours keeps them exactly; a gradient merges only the shades
// it must.
Quantised Quantise(const QImage& argb, int paletteSize) {
    const int size = argb.width();
    for (int bits = 8;; --bits) {
        const int drop = 8 - bits;
        const auto key = [drop](QRgb pixel) {
            return (qRed(pixel) >> drop) << 16 | (qGreen(pixel) >> drop) << 8 |
                   qBlue(pixel) >> drop;
        };
        QHash<int, int> groupOf;
        QList<std::array<long, 4>> sums; // red, green, blue, count
        Quantised result;
        result.palette.append(qRgb(0, 0, 0));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (!IsOpaque(argb, x, y)) {
                    result.indices.append(0);
                    continue;
                }
                const QRgb pixel = argb.pixel(x, y);
                auto group = groupOf.find(key(pixel));
                if (group == groupOf.end()) {
                    group = groupOf.insert(key(pixel), static_cast<int>(sums.size()));
                    sums.append({0, 0, 0, 0});
                }
                std::array<long, 4>& sum = sums[group.value()];
                sum[0] += qRed(pixel);
                sum[1] += qGreen(pixel);
                sum[2] += qBlue(pixel);
                ++sum[3];
                result.indices.append(1 + group.value());
            }
        }
        // With one bit per channel there are at most 8 groups, which every palette holds.
        if (sums.size() < paletteSize || bits == 1) {
            for (const std::array<long, 4>& sum : sums)
                result.palette.append(
                    qRgb(int(sum[0] / sum[3]), int(sum[1] / sum[3]), int(sum[2] / sum[3])));
            return result;
        }
    }
}

QByteArray PaletteDib(const QImage& argb, int bitsPerPixel) {
    const int size = argb.width();
    const int paletteSize = 1 << bitsPerPixel;
    const Quantised quantised = Quantise(argb, paletteSize);

    QByteArray dib;
    PutDibHeader(dib, size, bitsPerPixel);
    for (int index = 0; index < paletteSize; ++index) {
        const QRgb colour =
            index < quantised.palette.size() ? quantised.palette[index] : qRgb(0, 0, 0);
        dib.append(static_cast<char>(qBlue(colour)));
        dib.append(static_cast<char>(qGreen(colour)));
        dib.append(static_cast<char>(qRed(colour)));
        dib.append('\0');
    }
    const qsizetype rowBytes = RowBytes(size, bitsPerPixel);
    const int pixelsPerByte = 8 / bitsPerPixel;
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < size; ++x) {
            const int shift = (pixelsPerByte - 1 - x % pixelsPerByte) * bitsPerPixel;
            const auto index = static_cast<unsigned>(quantised.indices[y * size + x]);
            row[x / pixelsPerByte] = static_cast<char>(row[x / pixelsPerByte] | index << shift);
        }
        dib.append(row);
    }
    PutAndMask(dib, argb);
    return dib;
}

QByteArray Png(const QImage& argb) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    argb.save(&buffer, "PNG");
    return png;
}

QByteArray Encode(const IcoImage& image) {
    const QImage argb = image.picture.convertToFormat(QImage::Format_ARGB32);
    switch (image.encoding) {
    case IcoEncoding::Palette4:
        return PaletteDib(argb, 4);
    case IcoEncoding::Palette8:
        return PaletteDib(argb, 8);
    case IcoEncoding::TrueColour:
        return TrueColourDib(argb);
    case IcoEncoding::Png:
        return Png(argb);
    }
    return {};
}

} // namespace

std::optional<QByteArray> BuildIcoFile(const std::vector<IcoImage>& images) {
    std::vector<QByteArray> encoded;
    for (const IcoImage& image : images) {
        const int size = image.picture.width();
        if (size != image.picture.height() || size < 1 || size > 256)
            return std::nullopt;
        QByteArray bytes = Encode(image);
        if (bytes.isEmpty())
            return std::nullopt;
        encoded.push_back(std::move(bytes));
    }

    // ICONDIR: reserved, type 1 (icon), image count; then one 16-byte ICONDIRENTRY per image.
    QByteArray ico;
    PutLe16(ico, 0);
    PutLe16(ico, 1);
    PutLe16(ico, static_cast<std::uint16_t>(images.size()));
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = images[i].picture.width();
        const int bitsPerPixel = BitsPerPixel(images[i].encoding);
        // A width or height of 256 does not fit the byte and is written as 0.
        ico.append(static_cast<char>(size & 0xFF));
        ico.append(static_cast<char>(size & 0xFF));
        // The colour count is the palette size, 0 for 256 colours or none.
        ico.append(static_cast<char>(bitsPerPixel < 8 ? 1 << bitsPerPixel : 0));
        ico.append('\0');
        PutLe16(ico, 1);
        PutLe16(ico, static_cast<std::uint16_t>(bitsPerPixel));
        PutLe32(ico, static_cast<std::uint32_t>(encoded[i].size()));
        PutLe32(ico, offset);
        offset += static_cast<std::uint32_t>(encoded[i].size());
    }
    for (const QByteArray& bytes : encoded)
        ico.append(bytes);
    return ico;
}
