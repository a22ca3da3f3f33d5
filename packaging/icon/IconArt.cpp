#include "packaging/icon/IconArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The artwork is laid out on a 256 x 256 canvas and scaled to the image size.
constexpr double kCanvas = 256.0;
constexpr double kWaveLeft = 40.0;
constexpr double kWaveRight = 216.0;
constexpr double kWaveMiddle = (kWaveLeft + kWaveRight) / 2;
constexpr double kBaseline = 128.0;
constexpr double kAmplitude = 58.0;
// Two periods across the wave: the smooth half shows one, the staircase the other.
constexpr double kPeriod = (kWaveRight - kWaveLeft) / 2;

const QColor kTileTop{0x1F, 0x8F, 0xD8};
const QColor kTileBottom{0x2B, 0x3C, 0x9E};
const QColor kTileFlat{0x24, 0x5C, 0xBC};
const QColor kTileEdge{0x16, 0x25, 0x6B};
const QColor kWave{0xFF, 0xFF, 0xFF};
const QColor kSamples{0xFF, 0xB3, 0x00};

double WaveY(double x) {
    return kBaseline - kAmplitude * std::sin(2 * std::numbers::pi * (x - kWaveLeft) / kPeriod);
}

// Fewer, wider steps at small sizes, where eight would blur into a slope.
int StepCount(int size) {
    if (size >= 48)
        return 8;
    if (size >= 24)
        return 6;
    return 4;
}

QPainterPath SmoothHalf() {
    QPainterPath path;
    path.moveTo(kWaveLeft, WaveY(kWaveLeft));
    for (double x = kWaveLeft + 1; x <= kWaveMiddle; x += 1)
        path.lineTo(x, WaveY(x));
    return path;
}

// Sample-and-hold: each step holds the wave's value at its left edge, starting where the smooth
// half ends so the two halves join.
QPainterPath StaircaseHalf(int steps) {
    const double width = (kWaveRight - kWaveMiddle) / steps;
    QPainterPath path;
    path.moveTo(kWaveMiddle, WaveY(kWaveMiddle));
    for (int step = 0; step < steps; ++step) {
        const double left = kWaveMiddle + step * width;
        const double level = WaveY(left);
        path.lineTo(left, level);
        path.lineTo(left + width, level);
    }
    return path;
}

// Strokes are given on the canvas but never drawn thinner than about a pixel and a half, so the
// wave stays readable at 16 pixels.
QPen StrokePen(const QColor& colour, double canvasWidth, double scale) {
    return QPen(colour, std::max(canvasWidth, 1.5 / scale), Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin);
}

} // namespace

QImage DrawIcon(int size, IconStyle style) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, style == IconStyle::Smooth);
    const double scale = size / kCanvas;
    painter.scale(scale, scale);

    // The tile's outline lies inside its 224-unit square, whatever the outline's width.
    const double edge = std::max(6.0, 1.0 / scale);
    const QRectF tile = QRectF(16, 16, 224, 224).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2);
    constexpr double kCorner = 48;
    if (style == IconStyle::Smooth) {
        QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
        gradient.setColorAt(0, kTileTop);
        gradient.setColorAt(1, kTileBottom);
        painter.setBrush(gradient);
    } else {
        painter.setBrush(kTileFlat);
    }
    painter.setPen(QPen(kTileEdge, edge));
    painter.drawRoundedRect(tile, kCorner, kCorner);

    painter.setBrush(Qt::NoBrush);
    if (style == IconStyle::Smooth && size >= 32) {
        QColor axis = kWave;
        axis.setAlpha(70);
        painter.setPen(QPen(axis, 4));
        painter.drawLine(QPointF(kWaveLeft, kBaseline), QPointF(kWaveRight, kBaseline));
    }
    QPen wavePen = StrokePen(kWave, 16, scale);
    wavePen.setCapStyle(Qt::RoundCap);
    wavePen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(wavePen);
    painter.drawPath(SmoothHalf());
    painter.setPen(StrokePen(kSamples, 16, scale));
    painter.drawPath(StaircaseHalf(StepCount(size)));
    painter.end();

    return image.convertToFormat(QImage::Format_ARGB32);
}
