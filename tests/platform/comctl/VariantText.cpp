/*
 * Turns variants into text for test failure messages and builds I4 and R4 variants.
 */
#include "tests/platform/comctl/VariantText.h"

#include <cstdio>

std::string VariantText(const VARIANT& v) {
    char text[64];
    switch (v.vt) {
    case VT_EMPTY:
        return "VT_EMPTY";
    case VT_I4:
        std::snprintf(text, sizeof text, "VT_I4 %ld", static_cast<long>(v.lVal));
        return text;
    case VT_R4:
        // Nine significant digits tell neighbouring floats apart: 0.1f prints as 0.100000001.
        std::snprintf(text, sizeof text, "VT_R4 %.9g", static_cast<double>(v.fltVal));
        return text;
    default:
        // Other types show only their type number; snprintf cuts any text past 63 characters.
        std::snprintf(text, sizeof text, "vt %u", static_cast<unsigned>(v.vt));
        return text;
    }
}

VARIANT I4(LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT R4(float value) {
    VARIANT v;
    v.vt = VT_R4;
    v.fltVal = value;
    return v;
}
