// Runs in a process of its own: once enabled, the control container stays enabled.
#include <gtest/gtest.h>

#include "AfxTestResource.h"
#include "FakeWindowSystem.h"
#include "TestApp.h"

namespace {

TEST(ContainerDisabledTest, DialogWithAControlFailsUntilTheContainerIsEnabled) {
    FakeWindowSystem system;
    AfxSetWindowSystem(&system);
    TheTestApp().InitNames("afx-tests", "afx-tests");
    CDialog dialog{IDD_FORM};
    system.modalSteps.push_back([](CDialog& d) { d.EndDialog(IDOK); });

    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(system.modalSteps.size(), 1u);
    EXPECT_EQ(system.livePeers, 0);

    AfxEnableControlContainer();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    AfxSetWindowSystem(nullptr);
}

} // namespace
