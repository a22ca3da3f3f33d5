// exit() may come while windows are up: a library calls it from inside a modal loop (Qt's X11
// plugin does when the display goes), the stack is never unwound and static objects are
// destroyed with the windows still there. The process must end with the status exit() was
// given, not abort on a window's entry freed twice.
#include <cstdlib>
#include <vector>

#include "AfxTest.h"
#include "AfxTestResource.h"

namespace {

// Made before main, long before the window table is first used, so destroyed after it unless
// the table outlives every static object.
CWnd g_globalWnd;

constexpr int kExitStatus = 3;

using ExitWithWindowsTest = AfxTest;

// Runs the form dialog and, from inside its modal loop, step and then exit().
template <class Step> void ExitInsideModalLoop(FakeWindowSystem& system, Step step) {
    CDialog dialog{IDD_FORM};
    system.modalSteps.push_back([step](CDialog& d) {
        const std::vector<HWND> controls = WindowTable::Children(d.m_hWnd);
        ASSERT_FALSE(controls.empty());
        step(d, controls);
        std::exit(kExitStatus);
    });
    dialog.DoModal();
}

TEST_F(ExitWithWindowsTest, TemporaryObjectsOfLiveWindowsEndWithTheProcess) {
    EXPECT_EXIT(ExitInsideModalLoop(system,
                                    [](CDialog&, const std::vector<HWND>& controls) {
                                        for (HWND control : controls)
                                            ASSERT_NE(CWnd::FromHandle(control), nullptr);
                                    }),
                testing::ExitedWithCode(kExitStatus), "");
}

TEST_F(ExitWithWindowsTest, GlobalObjectAttachedToALiveWindowEndsWithTheProcess) {
    EXPECT_EXIT(ExitInsideModalLoop(system,
                                    [](CDialog&, const std::vector<HWND>& controls) {
                                        ASSERT_TRUE(g_globalWnd.Attach(controls.front()));
                                    }),
                testing::ExitedWithCode(kExitStatus), "");
}

} // namespace
