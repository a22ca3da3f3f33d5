#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>
#include <vector>

// How one image is stored in an icon file.
enum class IcoEncoding {
    Palette4,   // 16-colour DIB with an AND mask
    Palette8,   // 256-colour DIB with an AND mask
    TrueColour, // 32-bit BGRA DIB with an AND mask
    Png,        // a whole PNG file, for the 256-pixel image
};

struct IcoImage {
    QImage picture; // square, at most 256 pixels, with alpha
    IcoEncoding encoding;
};

// Encodes the images, in the order given, as a Windows .ico file. Palette images get their colours
// reduced to fit. Nothing is returned when an image is not square, is larger than 256 pixels or
// cannot be encoded.
std::optional<QByteArray> BuildIcoFile(const std::vector<IcoImage>& images);
