#include <QWindow>
#include <functional>
#include <ostream>

#include "AppGuiTest.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// Whether the window system has reported the widget maximised; the report and the way back
// may come in one pass of the event loop, so a look now and then would miss it.
class MaximisedReport : public QObject {
public:
    bool seen{false};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange &&
            static_cast<QWidget*>(watched)->isMaximized())
            seen = true;
        return false;
    }
};

// What the window went through after a maximise was asked of it.
struct Outcome {
    QSize fixedSize;
    bool maximizedOnceAsked{false};
    bool backToNormal{false};
    QSize sizeAfter;
    QSize minimumAfter;
    QSize maximumAfter;
};

// Asks the dialog's window to be maximised the way the title bar Qt draws on Wayland does (on
// the window, not the widget), then lets the window system answer until the dialog is back in
// its normal state.
Outcome MaximiseAsTheTitleBarDoes(CDialog& d) {
    Outcome outcome;
    auto* window = qobject_cast<QDialog*>(AfxWidgetOf(d.m_hWnd));
    if (window == nullptr || window->windowHandle() == nullptr) {
        ADD_FAILURE() << "the dialog has no window";
        return outcome;
    }
    outcome.fixedSize = window->size();
    MaximisedReport report;
    window->installEventFilter(&report);
    QWindow* handle = window->windowHandle();
    handle->setWindowStates(handle->windowStates() | Qt::WindowMaximized);
    outcome.backToNormal = QTest::qWaitFor(
        [&] {
            return report.seen && !window->isMaximized() &&
                   !(handle->windowStates() & Qt::WindowMaximized) &&
                   window->size() == outcome.fixedSize;
        },
        5000);
    window->removeEventFilter(&report);
    outcome.maximizedOnceAsked = report.seen;
    outcome.sizeAfter = window->size();
    outcome.minimumAfter = window->minimumSize();
    outcome.maximumAfter = window->maximumSize();
    return outcome;
}

struct MaximiseCase {
    const char* name;
    // Scripts the program up to the dialog under test, which the step is given.
    std::function<void(ModalScript&, std::function<void(CDialog&)>)> reach;
};

class MaximiseTest : public AppGuiTest, public testing::WithParamInterface<MaximiseCase> {};

// Wayland compositors maximise a window when its title bar asks, and a frame that is not then the
// size they configured ends the program's connection. A fixed-size dialog takes that size while
// it is maximised and then goes back to its own.
TEST_P(MaximiseTest, FixedSizeDialogGoesBackToItsSizeAfterAMaximise) {
    Outcome outcome;
    GetParam().reach(script, [&](CDialog& d) { outcome = MaximiseAsTheTitleBarDoes(d); });
    RunApp();
    EXPECT_TRUE(outcome.maximizedOnceAsked);
    EXPECT_TRUE(outcome.backToNormal);
    EXPECT_EQ(outcome.sizeAfter, outcome.fixedSize);
    EXPECT_EQ(outcome.minimumAfter, outcome.fixedSize);
    EXPECT_EQ(outcome.maximumAfter, outcome.fixedSize);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, MaximiseTest,
    testing::Values(MaximiseCase{"MainDialog",
                                 [](ModalScript& script, std::function<void(CDialog&)> step) {
                                     script.OnDialog([step](CDialog& d) {
                                         step(d);
                                         d.EndDialog(IDCANCEL);
                                     });
                                 }},
                    MaximiseCase{"AboutBox",
                                 [](ModalScript& script, std::function<void(CDialog&)> step) {
                                     script
                                         .OnDialog([](CDialog& d) {
                                             QTest::mouseClick(
                                                 AfxWidgetOf(
                                                     d.GetDlgItem(IDC_BUTTON_ABOUT)->m_hWnd),
                                                 Qt::LeftButton);
                                             d.EndDialog(IDCANCEL);
                                         })
                                         .OnDialog([step](CDialog& box) {
                                             step(box);
                                             box.EndDialog(IDOK);
                                         });
                                 }}),
    RowName{});

} // namespace
