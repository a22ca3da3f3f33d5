// Runs in a process of its own: the ProgressBar's class stays unregistered for the rest of it.
#include <memory>

#include "AppGuiTest.h"
#include "controls/CProgctrl1.h"
#include "platform/comctl/ControlRegistry.h"

namespace {

using ControlMissingTest = AppGuiTest;

TEST_F(ControlMissingTest, ProgramEndsWithoutShowingAnything) {
    RegisterControl(CProgctrl1::kClsid, []() -> std::unique_ptr<HostedControl> { return nullptr; });
    // The script holds no step, so the main dialog or any message box would fail the test, and
    // the tear-down finds no window left.
    RunApp();
}

} // namespace
