#pragma once

#include <string>

#include "platform/win32/Automation.h"

// A variant as readable text, so that comparisons name the type and the value on failure.
std::string VariantText(const VARIANT& v);

VARIANT I4(LONG value);
VARIANT R4(float value);
