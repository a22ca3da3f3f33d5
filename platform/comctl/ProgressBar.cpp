#include "platform/comctl/ProgressBar.h"

#include <cassert>
#include <cstdint>

namespace {

constexpr DISPID kValueDispid = 5;
constexpr DISPID kProperty7Dispid = 7;

// The extent is in 0.01 mm; Qt's logical pixels are 96 to the inch of 2540 hundredths of a mm.
// Adding half the divisor rounds to the nearest pixel.
int ExtentToPixels(LONG extent) {
    return static_cast<int>((static_cast<std::int64_t>(extent) * 96 + 1270) / 2540);
}

} // namespace

QWidget* ProgressBar::CreateWidget(QWidget* parent) {
    assert(m_widget.isNull());
    m_widget = new ProgressBarWidget{m_state.minimum, m_state.maximum, m_value, parent};
    // The persisted extent is the control's natural size until the container places it.
    m_widget->resize(ExtentToPixels(m_state.extentX), ExtentToPixels(m_state.extentY));
    return m_widget.data();
}

bool ProgressBar::Load(const unsigned char* state, std::size_t size) {
    if (!ReadProgressBarState(state, size, m_state)) {
        return false;
    }
    if (m_widget) {
        m_widget->SetRange(m_state.minimum, m_state.maximum);
    }
    return true;
}

HRESULT ProgressBar::Invoke(DISPID dispid, WORD flags, const VARIANT* args, int argCount,
                            VARIANT* result) {
    if (dispid != DISPID_HWND && dispid != kValueDispid && dispid != kProperty7Dispid) {
        return DISP_E_MEMBERNOTFOUND;
    }
    switch (flags) {
    case DISPATCH_PROPERTYGET:
        if (argCount != 0 || result == nullptr) {
            return E_INVALIDARG;
        }
        return GetProperty(dispid, *result);
    case DISPATCH_PROPERTYPUT: {
        if (argCount != 1 || args == nullptr) {
            return E_INVALIDARG;
        }
        const HRESULT hr = PutProperty(dispid, args[0]);
        if (hr == S_OK && result != nullptr) {
            *result = VARIANT{};
        }
        return hr;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

void ProgressBar::SetWindowHandle(HWND hwnd) {
    m_hwnd = hwnd;
}

bool ProgressBar::SetClassicLook() {
    return m_widget && m_widget->SetClassicLook();
}

HRESULT ProgressBar::GetProperty(DISPID dispid, VARIANT& result) const {
    switch (dispid) {
    case DISPID_HWND: {
        // Window handles are table numbers, so the 32 bits of VT_I4 hold them whole.
        const auto handle = reinterpret_cast<std::uintptr_t>(m_hwnd);
        assert(handle <= UINT32_MAX);
        result.vt = VT_I4;
        result.lVal = static_cast<LONG>(handle);
        return S_OK;
    }
    case kValueDispid:
        result.vt = VT_R4;
        result.fltVal = m_value;
        return S_OK;
    default: // property 7: Invoke lets no other id through
        result.vt = VT_I4;
        result.lVal = m_property7;
        return S_OK;
    }
}

HRESULT ProgressBar::PutProperty(DISPID dispid, const VARIANT& arg) {
    switch (dispid) {
    case kValueDispid:
        if (arg.vt != VT_R4) {
            return DISP_E_TYPEMISMATCH;
        }
        m_value = arg.fltVal;
        if (m_widget) {
            m_widget->SetValue(m_value);
        }
        return S_OK;
    case kProperty7Dispid:
        if (arg.vt != VT_I4) {
            return DISP_E_TYPEMISMATCH;
        }
        m_property7 = arg.lVal;
        return S_OK;
    default:
        // The window handle is read-only.
        return DISP_E_MEMBERNOTFOUND;
    }
}
