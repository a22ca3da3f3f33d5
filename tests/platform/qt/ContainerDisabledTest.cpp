// Runs in a process of its own: once enabled, the control container stays enabled.
#include "ConverterDialog.h"
#include "GuiTest.h"

namespace {

class ContainerDisabledTest : public GuiTest {
protected:
    void SetUp() override {}
};

TEST_F(ContainerDisabledTest, DialogWithAControlFailsUntilTheContainerIsEnabled) {
    ConverterDialog dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);

    AfxEnableControlContainer();
    script.OnDialog([](CDialog& d) { d.EndDialog(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

} // namespace
