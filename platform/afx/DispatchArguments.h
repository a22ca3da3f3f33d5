#pragma once

#include <array>
#include <cstdarg>

#include "platform/win32/Automation.h"

// The arguments of one InvokeHelper call. They are held in place, not allocated: the progress
// bar is driven through InvokeHelper on every decoder call, and a dispatch member takes a few
// arguments at most.
struct DispatchArguments {
    static constexpr int kCapacity = 8;

    std::array<VARIANT, kCapacity> values{};
    int count{0};
};

// Reads the arguments pbParamInfo describes (a string of VTS_ codes) from args: a VTS_I4
// argument is a LONG, a VTS_R4 one a float (passed as double, as C passes floats to variadic
// functions). DISP_E_TYPEMISMATCH for a type code this layer does not know,
// DISP_E_BADPARAMCOUNT for more than kCapacity arguments.
HRESULT ReadDispatchArguments(const BYTE* pbParamInfo, va_list args, DispatchArguments& out);
