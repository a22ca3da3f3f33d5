#include "platform/afx/WindowEvents.h"

#include "platform/afx/ShellApi.h"
#include "platform/afx/WindowTable.h"

void AfxOnButtonClicked(HWND button) {
    const WindowEntry* entry = WindowTable::Find(button);
    if (entry == nullptr)
        return;
    CWnd* parent = CWnd::FromHandle(entry->parent);
    if (parent == nullptr)
        return;
    const WPARAM command = static_cast<WORD>(entry->id) | (static_cast<WPARAM>(BN_CLICKED) << 16);
    parent->SendMessage(WM_COMMAND, command, reinterpret_cast<LPARAM>(button));
}

void AfxOnDialogKey(HWND dialog, DialogKey key) {
    if (auto* target = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog)))
        target->HandleDialogKey(key);
}

void AfxOnBackgroundContextClick(HWND window, POINT at) {
    if (CWnd* target = CWnd::FromHandle(window))
        target->ShowSystemMenu(&at);
}

void AfxOnPaint(HWND window) {
    if (CWnd* target = CWnd::FromHandle(window))
        target->SendMessage(WM_PAINT);
}

void AfxOnCloseBox(HWND window) {
    if (CWnd* target = CWnd::FromHandle(window))
        target->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void AfxOnDropFiles(HWND window, std::vector<std::string> paths) {
    if (CWnd* target = CWnd::FromHandle(window))
        target->SendMessage(WM_DROPFILES,
                            reinterpret_cast<WPARAM>(AfxCreateDropHandle(std::move(paths))));
}
