/*
 * Maps the ProgressBar CLSID to its factory; registering again replaces the entry with an equal
 * one.
 */
#include "platform/comctl/CommonControls.h"

#include "platform/comctl/ControlRegistry.h"
#include "platform/comctl/ProgressBar.h"

void RegisterCommonControls() {
    RegisterControl(CLSID_ProgressBar, []() -> std::unique_ptr<HostedControl> {
        return std::make_unique<ProgressBar>();
    });
}
