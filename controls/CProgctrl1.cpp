/*
 * Forwards each wrapper call to the hosted control through InvokeHelper, naming the dispatch
 * member by DISPID and declaring each argument's variant type.
 */
#include "controls/CProgctrl1.h"

IMPLEMENT_DYNCREATE(CProgctrl1, CWnd)

// The ProgressBar's dispatch members.
namespace {
// These must match the IDs the control assigns its members.
constexpr DISPID kDispidProperty7 = 7;
constexpr DISPID kDispidValue = 5;
} // namespace

BOOL CProgctrl1::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID) {
    // The class name is ignored: the control is created from its CLSID.
    return CreateControl(kClsid, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

LONG CProgctrl1::GetHWnd() {
    LONG result = 0;
    InvokeHelper(DISPID_HWND, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void CProgctrl1::SetProperty7(LONG newValue) {
    // VTS_I4 tells InvokeHelper that one LONG follows among its variadic arguments.
    static const BYTE parms[] = VTS_I4;
    InvokeHelper(kDispidProperty7, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, newValue);
}

void CProgctrl1::SetValue(float newValue) {
    static const BYTE parms[] = VTS_R4;
    InvokeHelper(kDispidValue, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, newValue);
}
