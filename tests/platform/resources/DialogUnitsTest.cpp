/*
 * Checks the dialog-unit arithmetic: MulDiv with its rounding and its failure result, base units
 * derived from a font's alphabet width and height, and the conversion of dialog units to pixels in
 * each direction. Each part is driven by a table of rows, and the expected values follow from the
 * formulas worked through in the comments below.
 */
#include "platform/win32/DialogUnits.h"

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct MulDivCase {
    std::string name;
    int number;
    int numerator;
    int denominator;
    int expected;
};

class MulDivTest : public testing::TestWithParam<MulDivCase> {};

// Fractions of exactly one half move away from zero: 5 * 1 / -2 is -2.5 and gives -3, while -5 * 1
// / -2 is 2.5 and gives 3. The product may pass 32 bits, as 100000 * 100000 does, but a result
// outside int, or a zero denominator, gives -1.
TEST_P(MulDivTest, RoundsToNearestHalvesAwayFromZero) {
    const MulDivCase& row = GetParam();
    EXPECT_EQ(MulDiv(row.number, row.numerator, row.denominator), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Products, MulDivTest,
    testing::Values(MulDivCase{"Exact", 100, 6, 4, 150}, MulDivCase{"QuarterDown", 1, 1, 4, 0},
                    MulDivCase{"HalfUp", 1, 1, 2, 1}, MulDivCase{"ThreeQuartersUp", 3, 1, 4, 1},
                    MulDivCase{"NegativeHalfAwayFromZero", -1, 1, 2, -1},
                    MulDivCase{"NegativeQuarterToZero", -1, 1, 4, 0},
                    MulDivCase{"NegativeDenominator", 5, 1, -2, -3},
                    MulDivCase{"BothNegative", -5, 1, -2, 3},
                    MulDivCase{"ProductPast32Bits", 100000, 100000, 1000, 10000000},
                    MulDivCase{"LargestResult", INT_MAX, 2, 2, INT_MAX},
                    MulDivCase{"SmallestResult", INT_MIN, 1, 1, INT_MIN},
                    MulDivCase{"ResultTooLarge", INT_MAX, 2, 1, -1},
                    MulDivCase{"ResultTooSmall", INT_MIN, 2, 1, -1},
                    MulDivCase{"ZeroDenominator", 5, 5, 0, -1}),
    RowName{});

struct BaseUnitsCase {
    std::string name;
    int alphabetWidth;
    int fontHeight;
    int expectedX;
};

class DialogBaseUnitsTest : public testing::TestWithParam<BaseUnitsCase> {};

TEST_P(DialogBaseUnitsTest, AveragesTheAlphabetRounded) {
    const BaseUnitsCase& row = GetParam();
    // x is the alphabet width over 52, rounded half up: 337 / 52 is about 6.48 and gives 6, 338 /
    // 52 is 6.5 and gives 7, and 26 / 52 is 0.5 and gives 1. y is the font height unchanged.
    const DialogBaseUnits base = DialogBaseUnitsFromFont(row.alphabetWidth, row.fontHeight);
    EXPECT_EQ(base.x, row.expectedX);
    EXPECT_EQ(base.y, row.fontHeight);
}

// 312 pixels for the 52 letters is 6 per letter: MS Shell Dlg at 8 points and 96 dpi.
INSTANTIATE_TEST_SUITE_P(Fonts, DialogBaseUnitsTest,
                         testing::Values(BaseUnitsCase{"Exact", 312, 13, 6},
                                         BaseUnitsCase{"JustBelowHalfRoundsDown", 337, 13, 6},
                                         BaseUnitsCase{"HalfRoundsUp", 338, 13, 7},
                                         BaseUnitsCase{"NarrowFont", 25, 8, 0},
                                         BaseUnitsCase{"NarrowFontHalfUp", 26, 8, 1}),
                         RowName{});

struct ConversionCase {
    std::string name;
    int units;
    int expectedX;
    int expectedY;
};

class DialogUnitsToPixelsTest : public testing::TestWithParam<ConversionCase> {};

// With base units 6 x 13 a horizontal unit is 1.5 pixels and a vertical one 1.625.
TEST_P(DialogUnitsToPixelsTest, ScalesByQuarterWidthAndEighthHeight) {
    const ConversionCase& row = GetParam();
    const DialogBaseUnits base{6, 13};
    // x is units * 6 / 4 and y is units * 13 / 8, both rounded half away from zero. So 7 units
    // give 10.5, hence 11, and 11.375, hence 11; 14 units give 21 and 22.75, hence 23; -1 gives
    // -1.5 and -1.625, both -2.
    EXPECT_EQ(DialogUnitsToPixelsX(row.units, base), row.expectedX);
    EXPECT_EQ(DialogUnitsToPixelsY(row.units, base), row.expectedY);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DialogUnitsToPixelsTest,
                         testing::Values(ConversionCase{"Zero", 0, 0, 0},
                                         ConversionCase{"One", 1, 2, 2},
                                         ConversionCase{"Seven", 7, 11, 11},
                                         ConversionCase{"Fourteen", 14, 21, 23},
                                         ConversionCase{"DialogWidth", 200, 300, 325},
                                         ConversionCase{"Negative", -1, -2, -2}),
                         RowName{});

} // namespace
