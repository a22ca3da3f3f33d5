#pragma once

#include "WinTypes.h"

// Dialog units to pixels, as Windows maps a dialog template for the template's font.

// A font's dialog base units in pixels: its average character width and its height.
struct DialogBaseUnits {
    int x{0};
    int y{0};
};

// number * numerator / denominator with a 64-bit product, rounded to nearest (halves away from
// zero); -1 when the denominator is 0 or the result does not fit in an int.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// The base units from the font's measurements: the pixel width of the 52 letters
// "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz" set in the font and the font's height
// (ascent plus descent). The average width is that width over 52, rounded: (width + 26) / 52.
DialogBaseUnits DialogBaseUnitsFromFont(int alphabetWidth, int fontHeight);

// A horizontal unit is a quarter of the average character width, a vertical one an eighth of
// the height.
int DialogUnitsToPixelsX(int x, DialogBaseUnits base);
int DialogUnitsToPixelsY(int y, DialogBaseUnits base);
