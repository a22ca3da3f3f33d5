/*
 * Lets a caller ask a hosted ActiveX control for the classic look, the only theme request handled.
 */
#include "platform/afx/UxTheme.h"

#include "platform/afx/WindowTable.h"

namespace {

constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005u);

bool IsEmpty(const wchar_t* text) {
    // A null string does not count as empty, so a null theme name is rejected.
    return text != nullptr && *text == L'\0';
}

} // namespace

HRESULT SetWindowTheme(HWND hwnd, const wchar_t* pszSubAppName, const wchar_t* pszSubIdList) {
    HostedControlPeer* control = WindowTable::FindPeer<HostedControlPeer>(hwnd);
    if (control == nullptr || !IsEmpty(pszSubAppName) || !IsEmpty(pszSubIdList))
        return E_INVALIDARG;
    return control->SetClassicLook() ? S_OK : kFail;
}
