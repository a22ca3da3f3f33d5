#pragma once

#include "platform/win32/WinTypes.h"

class CWnd;

// A device context: where drawing goes.
class CDC {
public:
    HDC m_hDC{nullptr};

    HDC GetSafeHdc() const { return m_hDC; }
    // Draws the icon with its top left corner at (x, y), at the system's icon size.
    BOOL DrawIcon(int x, int y, HICON hIcon);
};

// The client area's context while the window handles WM_PAINT; painting ends with the object.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    ~CPaintDC();

private:
    HWND m_hWnd;
};
