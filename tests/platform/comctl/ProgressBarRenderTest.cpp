/*
 * Checks what the shown progress bar actually draws. Each row loads a state stream with a range,
 * sets a value, and then grabs the widget as an image. MeasureFill counts the pixels in the
 * palette's Highlight colour along the middle row. The row passes when those pixels form one run
 * and cover about the expected share of the bar's width.
 */
#include <QImage>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/comctl/ShownProgressBar.h"
#include "tests/platform/comctl/StateStream.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// The run of pixels in the bar's colour along the middle row, which must start at the left
// and be unbroken.
struct Fill {
    int pixels = 0;
    bool contiguous = true;
};

Fill MeasureFill(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    const QRgb barColour = widget.palette().color(QPalette::Highlight).rgb();
    // Only the middle row is scanned, so the frame edges at the top and bottom are not counted.
    const int y = image.height() / 2;
    Fill fill;
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == barColour) {
            ++fill.pixels;
            first = first < 0 ? x : first;
            last = x;
        }
    }
    // The run has no gaps when its span equals its count. For example, pixels at x = 2, 3 and 4
    // give 4 - 2 + 1 = 3. An empty fill also counts as having no gaps.
    fill.contiguous = fill.pixels == 0 || last - first + 1 == fill.pixels;
    return fill;
}

struct RenderCase {
    std::string name;
    float minimum;
    float maximum;
    float value;
    double filledFraction;
};

std::vector<RenderCase> RenderCases() {
    return {
        {"Empty", 0.0f, 100.0f, 0.0f, 0.0},
        {"Half", 0.0f, 100.0f, 50.0f, 0.5},
        {"Full", 0.0f, 100.0f, 100.0f, 1.0},
        {"AboveMaximumDrawsFull", 0.0f, 100.0f, 150.0f, 1.0},
        {"BelowMinimumDrawsEmpty", 0.0f, 100.0f, -20.0f, 0.0},
        {"MidpointOfShiftedRange", -50.0f, 150.0f, 50.0f, 0.5},
    };
}

class ProgressBarRender : public ShownProgressBar,
                          public testing::WithParamInterface<RenderCase> {};

TEST_P(ProgressBarRender, FillsTheBarsColourInProportionToTheValue) {
    const RenderCase& row = GetParam();
    const auto stream = StateStream(0x12344321, 3810, 609, row.minimum, row.maximum);
    // The loaded stream sets the range that the value below is measured against.
    ASSERT_TRUE(m_bar.Load(stream.data(), stream.size()));
    ASSERT_EQ(SetValue(row.value), S_OK);

    const Fill fill = MeasureFill(*m_widget);
    EXPECT_TRUE(fill.contiguous);
    // The frame takes a few pixels of the 400, so a full bar fills slightly less than all.
    EXPECT_NEAR(static_cast<double>(fill.pixels) / kWidth, row.filledFraction, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressBarRender, testing::ValuesIn(RenderCases()), RowName{});

} // namespace
