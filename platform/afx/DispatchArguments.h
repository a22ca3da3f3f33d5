#pragma once

#include <cstdarg>
#include <vector>

#include "platform/win32/Automation.h"

// Argument type strings for CWnd::InvokeHelper: one VTS_ code per argument, concatenated, as in
// `static const BYTE parms[] = VTS_I4 VTS_R4;`.
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"

// The variants for the arguments pbParamInfo describes, read from args: a VTS_I4 argument is a
// LONG, a VTS_R4 one a float (passed as double, as C passes floats to variadic functions).
// False for a type code this layer does not know.
bool ReadDispatchArguments(const BYTE* pbParamInfo, va_list args, std::vector<VARIANT>& out);
