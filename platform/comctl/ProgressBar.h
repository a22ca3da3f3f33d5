#pragma once

#include <QPointer>

#include "platform/comctl/HostedControl.h"
#include "platform/comctl/ProgressBarState.h"
#include "platform/comctl/ProgressBarWidget.h"

// The ProgressBar control: its range comes from the persisted stream, its value is set and read
// through property 5 (VT_R4), property 7 (VT_I4) is kept as given, and DISPID_HWND answers the
// container's handle.
class ProgressBar : public HostedControl {
public:
    ProgressBar() = default;
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    QWidget* CreateWidget(QWidget* parent) override;
    bool Load(const unsigned char* state, std::size_t size) override;
    HRESULT Invoke(DISPID dispid, WORD flags, const VARIANT* args, int argCount,
                   VARIANT* result) override;
    void SetWindowHandle(HWND hwnd) override;
    bool SetClassicLook() override;

private:
    HRESULT GetProperty(DISPID dispid, VARIANT& result) const;
    HRESULT PutProperty(DISPID dispid, const VARIANT& arg);

    ProgressBarState m_state;
    float m_value = 0.0f;
    LONG m_property7 = 0;
    HWND m_hwnd = nullptr;
    QPointer<ProgressBarWidget> m_widget;
};
