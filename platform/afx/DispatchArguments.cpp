/*
 * Each byte of the code string is a VARTYPE, and each code pulls one variadic argument into the
 * next slot. The count is reset first, so on failure it holds the number of arguments read so far.
 */
#include "platform/afx/DispatchArguments.h"

HRESULT ReadDispatchArguments(const BYTE* pbParamInfo, va_list args, DispatchArguments& out) {
    out.count = 0;
    if (pbParamInfo == nullptr)
        return S_OK;
    for (const BYTE* code = pbParamInfo; *code != 0; ++code) {
        if (out.count == DispatchArguments::kCapacity)
            return DISP_E_BADPARAMCOUNT;
        VARIANT& argument = out.values[out.count];
        switch (*code) {
        case VT_I4:
            argument.vt = VT_I4;
            argument.lVal = va_arg(args, LONG);
            break;
        case VT_R4:
            argument.vt = VT_R4;
            argument.fltVal = static_cast<float>(va_arg(args, double));
            break;
        default:
            return DISP_E_TYPEMISMATCH;
        }
        ++out.count;
    }
    return S_OK;
}
