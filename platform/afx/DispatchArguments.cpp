#include "platform/afx/DispatchArguments.h"

bool ReadDispatchArguments(const BYTE* pbParamInfo, va_list args, std::vector<VARIANT>& out) {
    out.clear();
    if (pbParamInfo == nullptr)
        return true;
    for (const BYTE* code = pbParamInfo; *code != 0; ++code) {
        VARIANT argument;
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
            return false;
        }
        out.push_back(argument);
    }
    return true;
}
