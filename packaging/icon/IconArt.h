#pragma once

#include <QImage>

// How an image of the application icon is rendered.
enum class IconStyle {
    // Gradients and anti-aliased edges, for the 32-bit and 8-bit images and the PNGs.
    Smooth,
    // A handful of solid colours and hard edges, so that a 16-colour palette holds it exactly.
    Flat,
};

// Draws the application icon, a rounded tile on which a smooth wave turns into the staircase
// of its PCM samples, as a size x size ARGB32 image with a transparent surround.
QImage DrawIcon(int size, IconStyle style);
