#pragma once

#include "platform/afx/AfxDefs.h"
#include "platform/afx/CCmdTarget.h"
#include "platform/afx/CString.h"
#include "platform/win32/Automation.h"

class CDataExchange;
class CMenu;

// Argument type strings for CWnd::InvokeHelper: one VTS_ code per argument, concatenated, as in
// `static const BYTE parms[] = VTS_I4 VTS_R4;`.
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"

// A window: a handle from the layer's handle table, messages dispatched through the message
// map chain, and Windows' default handling for what no map takes.
class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys the window if it still exists.
    ~CWnd() override;

    HWND m_hWnd{nullptr};

    // The object attached to the window, or a temporary one that lives as long as the window;
    // null for a handle that names no window.
    static CWnd* FromHandle(HWND hWnd);
    // The attached object only.
    static CWnd* FromHandlePermanent(HWND hWnd);
    HWND GetSafeHwnd() const { return m_hWnd; }
    // Makes this object the window's own, so its message map sees the window's messages.
    BOOL Attach(HWND hWndNew);
    BOOL DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    void SetWindowText(LPCSTR lpszString);
    void GetWindowText(CString& rString) const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    // Returns the window that had the focus.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    // Returns nonzero when the window was disabled before.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    void GetClientRect(RECT* lpRect) const;
    // The window's system menu, which the caller may append to; null when the window has none.
    // With bRevert, the menu goes back to the standard one and the result is null.
    CMenu* GetSystemMenu(BOOL bRevert) const;
    // Pops up the system menu (at `at` on the screen, else at the window) and sends the
    // WM_SYSCOMMAND of the item chosen.
    void ShowSystemMenu(const POINT* at);
    // Whether the window takes files dropped on it, as WM_DROPFILES.
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // Runs DoDataExchange in one direction; FALSE when a validation failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Creates the ActiveX control of class lpszClass (a CLSID in braces) as a child of
    // pParentWnd and attaches this object to it; rect is in the parent's client pixels.
    BOOL CreateControl(LPCSTR lpszClass, LPCSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID);
    // Calls the attached control's dispatch member dwDispID. pbParamInfo is a string of VTS_
    // codes describing the arguments that follow (VTS_I4: a LONG, VTS_R4: a float); pvRet
    // receives a VT_I4 result as a LONG and a VT_R4 one as a float. Returns the control's
    // result code, or DISP_E_BADPARAMCOUNT for more arguments than a dispatch member of this
    // layer takes; pvRet is left alone on failure.
    HRESULT InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                         const BYTE* pbParamInfo, ...);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs the mapped handler; FALSE when the map chain has none.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // What Windows does with a message no handler took.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being dispatched.
    LRESULT Default();

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();

    DECLARE_MESSAGE_MAP()

private:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    LRESULT DefSysCommand(UINT nID);

    Message m_currentMessage{};
};
