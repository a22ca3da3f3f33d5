// CWnd's side of ActiveX hosting: creating a control and calling its dispatch members.
#include <cstdarg>

#include "platform/afx/CWnd.h"
#include "platform/afx/ControlContainer.h"
#include "platform/afx/DispatchArguments.h"
#include "platform/afx/WindowTable.h"

BOOL CWnd::CreateControl(LPCSTR lpszClass, LPCSTR, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID) {
    // A handle already held is refused, so one object never names two windows; pszWindowName goes
    // unused.
    if (m_hWnd != nullptr || lpszClass == nullptr || pParentWnd == nullptr)
        return FALSE;
    // Null state: the control starts with no persisted data, and creation yields null until
    // AfxEnableControlContainer has run.
    const HWND hwnd = AfxCreateHostedControl(pParentWnd->m_hWnd, static_cast<int>(nID), dwStyle,
                                             lpszClass, rect, nullptr);
    return hwnd != nullptr && Attach(hwnd);
}

HRESULT CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                           const BYTE* pbParamInfo, ...) {
    // Only a window made as a hosted control has this peer, so any other handle, null included,
    // gives DISP_E_MEMBERNOTFOUND.
    HostedControlPeer* control = WindowTable::FindPeer<HostedControlPeer>(m_hWnd);
    if (control == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    DispatchArguments arguments;
    va_list args;
    va_start(args, pbParamInfo);
    const HRESULT read = ReadDispatchArguments(pbParamInfo, args, arguments);
    va_end(args);
    if (read != S_OK)
        return read;

    VARIANT result;
    const HRESULT hr =
        control->Invoke(dwDispID, wFlags, arguments.values.data(), arguments.count, &result);
    // With VT_EMPTY any result is dropped, so a call that returns nothing needs no pvRet.
    if (hr != S_OK || vtRet == VT_EMPTY)
        return hr;
    // For example, asking VT_R4 of a member that returns VT_I4 ends here with pvRet unchanged.
    if (result.vt != vtRet || pvRet == nullptr)
        return DISP_E_TYPEMISMATCH;
    if (vtRet == VT_I4)
        *static_cast<LONG*>(pvRet) = result.lVal;
    else if (vtRet == VT_R4)
        *static_cast<float*>(pvRet) = result.fltVal;
    else
        return DISP_E_TYPEMISMATCH;
    return S_OK;
}
