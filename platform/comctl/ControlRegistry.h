#pragma once

#include <memory>

#include "platform/comctl/HostedControl.h"

typedef std::unique_ptr<HostedControl> (*ControlFactory)();

// Makes clsid, a CLSID string in braces, create its control with factory; a later registration
// of the same CLSID replaces the earlier one.
void RegisterControl(const char* clsid, ControlFactory factory);

// A new control of the class clsid names, or null when no factory is registered for it. CLSIDs
// compare without regard to letter case.
std::unique_ptr<HostedControl> CreateControl(const char* clsid);
