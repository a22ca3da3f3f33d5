#pragma once

#include "platform/afx/Afx.h"

// The wrapper through which the main dialog drives the ProgressBar control of the Common
// Controls 6.0 set: each operation is one call of the control's dispatch interface.
class CProgctrl1 : public CWnd {
    DECLARE_DYNCREATE(CProgctrl1)

public:
    CProgctrl1() = default;
    ~CProgctrl1() override = default;

    static constexpr LPCSTR kClsid = "{35053A22-8589-11D1-B16A-00C0F0283628}";

    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The control's window handle.
    LONG GetHWnd();
    // Property 7; the dialog sets it once, to 1.
    void SetProperty7(LONG newValue);
    // The bar's position, a percentage from 0 to 100.
    void SetValue(float newValue);
};
