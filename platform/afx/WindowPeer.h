#pragma once

#include <string>

#include "platform/win32/Automation.h"
#include "platform/win32/WinTypes.h"

class CMenu;

// A window as the platform shows it: what the framework asks of every kind of window. The
// platform makes peers through the WindowSystem; the framework owns them through its handle
// table and keeps every rule of Windows' behaviour on its own side.
class WindowPeer {
public:
    virtual ~WindowPeer() = default;

    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetFocus() = 0;
    virtual void Enable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;
    // The client area's size, as right and bottom; left and top are 0.
    virtual RECT GetClientRect() const = 0;
    // Whether files dragged from the desktop may be dropped on the window; the platform hands
    // each drop to AfxOnDropFiles.
    virtual void AcceptFiles(bool accept) = 0;
};

// An edit control.
class EditPeer : public WindowPeer {
public:
    // How many bytes of text the user may type; 0 lifts the limit. Text set by the program is
    // never cut.
    virtual void SetTextLimit(int bytes) = 0;
    virtual void SelectAll() = 0;
};

// An ActiveX control hosted by the control container.
class HostedControlPeer : public WindowPeer {
public:
    virtual HRESULT Invoke(DISPID dispid, WORD flags, const VARIANT* args, int argCount,
                           VARIANT* result) = 0;
    // Draws the control without visual styles; false when it cannot.
    virtual bool SetClassicLook() = 0;
};

// A dialog's top-level window.
class DialogPeer : public WindowPeer {
public:
    // The frame, in screen coordinates.
    virtual RECT GetWindowRect() const = 0;
    // Puts the frame's top left corner at (x, y) on the screen.
    virtual void Move(int x, int y) = 0;
    // Shows the window and runs a nested event loop until EndModalLoop.
    virtual void RunModalLoop() = 0;
    virtual void EndModalLoop() = 0;
    virtual void Activate() = 0;

    virtual bool IsIconic() const = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    // Lets the user move the window, as the system menu's Move does.
    virtual void BeginMove() = 0;

    // Sets the big or the small icon; returns the one it replaces.
    virtual HICON SetIcon(bool big, HICON icon) = 0;

    // Pops up the menu, at `at` on the screen or where the window's system menu belongs, and
    // returns the id of the item chosen, or 0 when the menu was dismissed.
    virtual UINT TrackMenu(const CMenu& menu, const POINT* at) = 0;

    // A device context for the client area, valid while the window handles WM_PAINT; null at
    // any other time, and drawing on a null context does nothing.
    virtual HDC BeginPaint() = 0;
    virtual void EndPaint(HDC hdc) = 0;
    // Fills the client area with the window's background colour.
    virtual void EraseBackground(HDC hdc) = 0;
};
