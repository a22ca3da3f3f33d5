/*
 * Turns platform events into the messages Windows would send. Each looks its window up by handle
 * and skips windows the framework no longer knows. Each handler runs inside Dispatch, which
 * reports any exception instead of letting it reach the event loop.
 */
#include "platform/afx/WindowEvents.h"

#include "platform/afx/FailureReport.h"
#include "platform/afx/ShellApi.h"
#include "platform/afx/WindowTable.h"

namespace {

// The platform's event loop runs these, and it must not see an exception.
template <class Handle> void Dispatch(Handle handle) noexcept {
    try {
        handle();
    } catch (...) {
        AfxReportInternalFailure(std::current_exception());
    }
}

} // namespace

void AfxOnButtonClicked(HWND button) noexcept {
    Dispatch([&] {
        const WindowEntry* entry = WindowTable::Find(button);
        if (entry == nullptr)
            return;
        if (CWnd* parent = CWnd::FromHandle(entry->parent))
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(entry->id, BN_CLICKED),
                                reinterpret_cast<LPARAM>(button));
    });
}

void AfxOnDialogKey(HWND dialog, DialogKey key) noexcept {
    Dispatch([&] {
        // FromHandlePermanent is used, so only a window with an attached CDialog object gets the
        // key.
        if (auto* target = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog)))
            target->HandleDialogKey(key);
    });
}

void AfxOnBackgroundContextClick(HWND window, POINT at) noexcept {
    Dispatch([&] {
        if (CWnd* target = CWnd::FromHandle(window))
            target->ShowSystemMenu(&at);
    });
}

void AfxOnPaint(HWND window) noexcept {
    Dispatch([&] {
        if (CWnd* target = CWnd::FromHandle(window))
            target->SendMessage(WM_PAINT);
    });
}

void AfxOnCloseBox(HWND window) noexcept {
    Dispatch([&] {
        if (CWnd* target = CWnd::FromHandle(window))
            target->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    });
}

void AfxOnDropFiles(HWND window, std::vector<std::string> paths) noexcept {
    Dispatch([&] {
        // The drop handle is made only once a target exists, and it passes to the handler with the
        // message; with no target the paths are discarded and no handle is made.
        if (CWnd* target = CWnd::FromHandle(window))
            target->SendMessage(WM_DROPFILES,
                                reinterpret_cast<WPARAM>(AfxCreateDropHandle(std::move(paths))));
    });
}
