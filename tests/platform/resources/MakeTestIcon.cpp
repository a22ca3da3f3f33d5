// Writes the icon the resource tests compile: three images of the kinds an icon file holds,
// a 16x16 32-bit DIB, a 32x32 16-colour DIB and a 48x48 PNG.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/LittleEndian.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Most significant byte first, the order in which PNG stores lengths and checksums.
void PutBe32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void Append(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// BITMAPINFOHEADER of an icon image: the height counts the colour rows and the AND mask rows.
void PutDibHeader(Bytes& out, std::uint32_t size, std::uint32_t bitCount) {
    // 40 is the header's own size. The height is doubled because both the colour rows and the mask
    // rows count.
    PutLe32(out, 40);
    PutLe32(out, size);
    PutLe32(out, 2 * size);
    // One plane and the bit count, then compression, image size, the two resolutions and the two
    // colour counts, all zero.
    PutLe16(out, 1);
    PutLe16(out, static_cast<std::uint16_t>(bitCount));
    for (int field = 0; field < 6; ++field)
        PutLe32(out, 0);
}

// The AND mask: one bit per pixel, rows padded to 32 bits; all clear, so every pixel shows.
void PutAndMask(Bytes& out, std::uint32_t size) {
    // Each row takes (size + 31) / 32 * 4 bytes, so 16 and 32 pixels both need 4 bytes a row: 64
    // bytes for the 16x16 image and 128 for the 32x32.
    out.insert(out.end(), (size + 31) / 32 * 4 * size, 0);
}

Bytes TrueColourDib() {
    constexpr std::uint32_t size = 16;
    Bytes dib;
    PutDibHeader(dib, size, 32);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            // Pixel bytes are blue, green, red, alpha. Blue climbs by 16 per column and green by
            // 16 per row, up to 240; red is fixed and alpha is opaque.
            const unsigned char pixel[] = {static_cast<unsigned char>(16 * x),
                                           static_cast<unsigned char>(16 * y), 0x80, 0xFF};
            dib.insert(dib.end(), std::begin(pixel), std::end(pixel));
        }
    }
    PutAndMask(dib, size);
    return dib;
}

Bytes PaletteDib() {
    constexpr std::uint32_t size = 32;
    Bytes dib;
    PutDibHeader(dib, size, 4);
    // Sixteen grey palette entries: i * 0x00101010 puts the same value in blue, green and red, for
    // example 0x303030 for i = 3.
    for (std::uint32_t i = 0; i < 16; ++i)
        PutLe32(dib, i * 0x00101010);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; x += 2)
            dib.push_back(static_cast<unsigned char>((x + y) % 16 << 4 | (x + y + 1) % 16));
    }
    PutAndMask(dib, size);
    return dib;
}

std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
    // The reflected CRC-32 that PNG uses, started at all ones and inverted at the end.
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320 ^ crc >> 1 : crc >> 1;
    }
    return ~crc;
}

void PutChunk(Bytes& png, const std::string& type, const Bytes& data) {
    PutBe32(png, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the chunk type and data but not the length word.
    const std::size_t start = png.size();
    Append(png, type);
    png.insert(png.end(), data.begin(), data.end());
    PutBe32(png, Crc32(png.data() + start, png.size() - start));
}

// A zlib stream holding the data in one stored (uncompressed) deflate block.
Bytes StoredZlib(const Bytes& data) {
    Bytes z = {0x78, 0x01, 0x01};
    const auto length = static_cast<std::uint32_t>(data.size());
    // A stored block carries its length and the length's ones' complement. The 16 bits limit the
    // data to 65535 bytes; the 48x48 rows take 48 * 193 = 9264.
    PutLe16(z, static_cast<std::uint16_t>(length));
    PutLe16(z, ~length & 0xFFFF);
    z.insert(z.end(), data.begin(), data.end());
    // The loop computes the Adler-32 checksum of the uncompressed data, which zlib requires
    // big-endian after the block.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(z, b << 16 | a);
    return z;
}

Bytes Png() {
    constexpr std::uint32_t size = 48;
    Bytes header;
    PutBe32(header, size);
    PutBe32(header, size);
    // 8-bit RGBA, deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Bytes rows;
    for (std::uint32_t y = 0; y < size; ++y) {
        // Each row starts with filter byte 0, so its pixel bytes are stored as they are.
        rows.push_back(0);
        for (std::uint32_t x = 0; x < size; ++x)
            rows.insert(rows.end(), {static_cast<unsigned char>(5 * x),
                                     static_cast<unsigned char>(5 * y), 0x40, 0xFF});
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(rows));
    PutChunk(png, "IEND", {});
    return png;
}

struct Image {
    // Written as both the width and the height, since every image here is square.
    unsigned char width;
    // Zero for the images that have no palette.
    unsigned char colorCount;
    std::uint32_t bitCount;
    Bytes bytes;
};

// ICONDIR, one 16-byte ICONDIRENTRY per image, then the images.
Bytes IconFile(const std::vector<Image>& images) {
    Bytes ico;
    PutLe16(ico, 0);
    PutLe16(ico, 1);
    PutLe16(ico, static_cast<std::uint16_t>(images.size()));
    // Image data starts after the 6-byte directory and 16 bytes per entry, which is 54 for three
    // images.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Image& image : images) {
        // Width, height, colour count and a reserved zero, then one plane, the bit count, the size
        // and the offset.
        ico.insert(ico.end(), {image.width, image.width, image.colorCount, 0});
        PutLe16(ico, 1);
        PutLe16(ico, static_cast<std::uint16_t>(image.bitCount));
        PutLe32(ico, static_cast<std::uint32_t>(image.bytes.size()));
        PutLe32(ico, offset);
        offset += static_cast<std::uint32_t>(image.bytes.size());
    }
    for (const Image& image : images)
        ico.insert(ico.end(), image.bytes.begin(), image.bytes.end());
    return ico;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.ico>\n", argv[0]);
        return 2;
    }
    const Bytes ico =
        IconFile({{16, 0, 32, TrueColourDib()}, {32, 16, 4, PaletteDib()}, {48, 0, 32, Png()}});
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr)
        return 1;
    // The file is closed whether or not the write completed. Either failure gives exit code 1;
    // wrong usage gives 2.
    const bool written = std::fwrite(ico.data(), 1, ico.size(), file) == ico.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
