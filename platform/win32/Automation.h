#pragma once

// The small part of OLE automation a hosted control is driven through: dispatch ids, invoke
// flags, a variant holding a 32-bit integer or a float, and the result codes. Values are those
// of the Windows headers, so code written against them reads the same.

#include "platform/win32/WinTypes.h"

typedef LONG HRESULT;
typedef LONG DISPID;
typedef WORD VARTYPE;

constexpr DISPID DISPID_HWND = -515;

constexpr WORD DISPATCH_PROPERTYGET = 2;
constexpr WORD DISPATCH_PROPERTYPUT = 4;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;

constexpr HRESULT S_OK = 0;
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        LONG lVal = 0;
        float fltVal;
    };
};
