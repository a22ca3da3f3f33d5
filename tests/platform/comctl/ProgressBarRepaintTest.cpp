/*
 * Checks when the shown progress bar repaints. Setting the value paints at once, inside Invoke,
 * and does not deliver pending events or queued calls. The widget paints again only when its
 * filled width changes by a whole pixel. Loading a new range repaints only when the fill moves,
 * and a hidden bar keeps its fill without painting. m_counter counts paints and input events.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/comctl/ShownProgressBar.h"
#include "tests/platform/comctl/StateStream.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

using ProgressBarRepaint = ShownProgressBar;

TEST_F(ProgressBarRepaint, SettingTheValuePaintsBeforeInvokeReturnsWithoutDispatchingEvents) {
    bool queuedCallRan = false;
    // The queued call, mouse press and key press below wait in the queue. If SetValue pumped
    // events, they would be counted before the checks that follow.
    QMetaObject::invokeMethod(
        qApp, [&queuedCallRan] { queuedCallRan = true; }, Qt::QueuedConnection);
    QCoreApplication::postEvent(m_widget.get(),
                                new QMouseEvent{QEvent::MouseButtonPress, QPointF{5, 5},
                                                m_widget->mapToGlobal(QPointF{5, 5}),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier});
    QCoreApplication::postEvent(m_widget.get(),
                                new QKeyEvent{QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier});

    const int paintsBefore = m_counter.Paints();
    ASSERT_EQ(SetValue(50.0f), S_OK);
    // Exactly one paint happened within SetValue, and nothing that was queued ran.
    EXPECT_EQ(m_counter.Paints(), paintsBefore + 1);
    EXPECT_EQ(m_counter.Inputs(), 0);
    EXPECT_FALSE(queuedCallRan);

    // The posted input and call were deliverable all along: an event loop would have run them.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_counter.Inputs(), 2);
    EXPECT_TRUE(queuedCallRan);
}

struct RepaintCase {
    std::string name;
    float from;
    float to;
    bool repaints;
};

// The bar is 400 pixels wide, so one pixel is a quarter of a percent.
std::vector<RepaintCase> RepaintCases() {
    // The fill is value / 100 * 400, rounded down, as these rows need. For example, 50 gives 200,
    // 50.1 gives 200.4, which is still 200, and 50.25 gives 201. Values outside the range are
    // first limited, so 150 draws the same 400 as 100.
    return {
        {"SameValue", 30.0f, 30.0f, false},
        {"WithinThePixel", 50.0f, 50.1f, false},
        {"NextPixel", 50.0f, 50.25f, true},
        {"JustShortOfTheFirstPixel", 0.0f, 0.24f, false},
        {"FirstPixel", 0.0f, 0.25f, true},
        {"BackToZero", 100.0f, 0.0f, true},
        {"AboveMaximumDrawsFull", 100.0f, 150.0f, false},
        {"BelowMinimumDrawsEmpty", 0.0f, -10.0f, false},
        {"FromAboveMaximumToJustBelow", 150.0f, 99.75f, true},
    };
}

class ProgressBarRepaintOnChange : public ShownProgressBar,
                                   public testing::WithParamInterface<RepaintCase> {};

TEST_P(ProgressBarRepaintOnChange, PaintsOnceExactlyWhenTheFilledWidthChanges) {
    const RepaintCase& row = GetParam();
    ASSERT_EQ(SetValue(row.from), S_OK);
    const int paintsBefore = m_counter.Paints();
    ASSERT_EQ(SetValue(row.to), S_OK);
    // Each change can repaint at most once.
    EXPECT_EQ(m_counter.Paints() - paintsBefore, row.repaints ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressBarRepaintOnChange, testing::ValuesIn(RepaintCases()),
                         RowName{});

TEST_F(ProgressBarRepaint, ManySmallStepsPaintOncePerPixel) {
    // 40,000 steps across the range: every hundredth moves the 400-pixel fill by one pixel.
    constexpr int kSteps = 40000;
    const int paintsBefore = m_counter.Paints();
    for (int step = 1; step <= kSteps; ++step) {
        // Step s sets 100 * s / 40000, so the fill is s / 100 pixels, and the loop ends at 400
        // pixels, which is kWidth.
        ASSERT_EQ(SetValue(100.0f * static_cast<float>(step) / kSteps), S_OK);
    }
    EXPECT_EQ(m_counter.Paints() - paintsBefore, kWidth);
}

TEST_F(ProgressBarRepaint, LoadingANewRangeRepaintsWhenTheFillMoves) {
    ASSERT_EQ(SetValue(50.0f), S_OK);
    // Half of the range 0 to 100 fills 200 of the 400 pixels.
    ASSERT_EQ(m_widget->FilledWidth(), kWidth / 2);

    const auto sameRange = StateStream(0x12344321, 3810, 609, 0.0f, 100.0f);
    int paintsBefore = m_counter.Paints();
    ASSERT_TRUE(m_bar.Load(sameRange.data(), sameRange.size()));
    // Reloading the same range leaves the fill where it was, so nothing is painted.
    EXPECT_EQ(m_counter.Paints(), paintsBefore);

    const auto doubleRange = StateStream(0x12344321, 3810, 609, 0.0f, 200.0f);
    paintsBefore = m_counter.Paints();
    ASSERT_TRUE(m_bar.Load(doubleRange.data(), doubleRange.size()));
    EXPECT_EQ(m_counter.Paints(), paintsBefore + 1);
    // Doubling the maximum moves 50 to a quarter of the bar, 100 pixels, and that move costs one
    // paint.
    EXPECT_EQ(m_widget->FilledWidth(), kWidth / 4);

    const auto badMagic = StateStream(0x12344320, 3810, 609, 0.0f, 50.0f);
    paintsBefore = m_counter.Paints();
    // This magic differs from the accepted one, so Load fails, and the range and the fill both
    // stay as they were.
    EXPECT_FALSE(m_bar.Load(badMagic.data(), badMagic.size()));
    EXPECT_EQ(m_counter.Paints(), paintsBefore);
    EXPECT_EQ(m_widget->FilledWidth(), kWidth / 4);
}

TEST_F(ProgressBarRepaint, HiddenBarPaintsNothingButKeepsItsFill) {
    m_widget->hide();
    const int paintsBefore = m_counter.Paints();
    ASSERT_EQ(SetValue(75.0f), S_OK);
    // A hidden widget does not paint, but its filled width still follows the value: 75 of 100
    // gives 300 pixels.
    EXPECT_EQ(m_counter.Paints(), paintsBefore);
    EXPECT_EQ(m_widget->FilledWidth(), kWidth * 3 / 4);
}

} // namespace
