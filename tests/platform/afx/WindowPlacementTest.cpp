/*
 * Runs CenteredPosition over a table. A window of the given size is centred on the over rectangle,
 * or on kWork when over is empty. It is then moved back inside kWork, so a window larger than the
 * work area ends up at its top-left corner.
 */
#include "platform/afx/WindowPlacement.h"

#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct PlacementCase {
    const char* name;
    int width;
    int height;
    std::optional<RECT> over;
    LONG x;
    LONG y;
};

constexpr RECT kWork{0, 0, 1000, 800};

class WindowPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, CentresAndKeepsInsideTheWorkArea) {
    const PlacementCase& c = GetParam();
    // When a row has no over rectangle, a null pointer is passed.
    const POINT at = CenteredPosition(c.width, c.height, c.over ? &*c.over : nullptr, kWork);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
}

// For example, OverAWindow centres on (300, 200) and gives (300 - 100, 200 - 50) = (200, 150).
// PushedBackFromTheRight would go to (825, -25) and is clamped to (1000 - 200, 0) = (800, 0).
INSTANTIATE_TEST_SUITE_P(
    Table, WindowPlacementTest,
    testing::Values(
        PlacementCase{"OnTheWorkArea", 200, 100, std::nullopt, 400, 350},
        PlacementCase{"OverAWindow", 200, 100, RECT{100, 100, 500, 300}, 200, 150},
        PlacementCase{"PushedBackFromTheRight", 200, 100, RECT{850, 0, 1000, 50}, 800, 0},
        PlacementCase{"PushedBackFromTheTopLeft", 200, 100, RECT{-100, -80, 0, 0}, 0, 0},
        PlacementCase{"PushedBackFromTheBottom", 200, 100, RECT{0, 760, 100, 800}, 0, 700},
        PlacementCase{"LargerThanTheWorkAreaKeepsItsCaptionVisible", 1200, 900, std::nullopt, 0,
                      0}),
    RowName{});

} // namespace
