#pragma once

#include <cstddef>

#include "platform/win32/Automation.h"

class QWidget;

// The control component behind a hosted control's window peer: it draws in a widget of its own,
// takes its persisted state from the dialog's init data and is driven through dispatch ids.
class HostedControl {
public:
    virtual ~HostedControl() = default;

    // Creates the widget the control draws in, as a child of parent (a window when null). Called
    // once. The caller owns the widget, through parent or itself; the control only watches it,
    // and works on without drawing once the widget is gone.
    virtual QWidget* CreateWidget(QWidget* parent) = 0;

    // Takes the persisted state; false when the stream is malformed, and the state is unchanged.
    virtual bool Load(const unsigned char* state, std::size_t size) = 0;

    // One property get or put. A get takes no argument and fills result; a put takes one
    // argument and leaves result, when given, VT_EMPTY.
    virtual HRESULT Invoke(DISPID dispid, WORD flags, const VARIANT* args, int argCount,
                           VARIANT* result) = 0;

    // The handle the container gave the control's window, answered for DISPID_HWND.
    virtual void SetWindowHandle(HWND hwnd) = 0;

    // Draws the control without visual styles, as SetWindowTheme(hwnd, L"", L"") asks; false
    // when the classic style is not available or the widget does not exist yet.
    virtual bool SetClassicLook() = 0;
};
