#pragma once

#include <QPainter>
#include <memory>

#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtWidgetPeer.h"

// A dialog's window on Qt. The owner is not greyed out while disabled: the modal loop keeps
// input from it, as Windows keeps it from a disabled owner, and the peer only records the
// state.
class QtDialogPeer : public QtWidgetPeer<DialogPeer> {
public:
    QtDialogPeer(HWND hwnd, const DialogWindowSetup& setup, QWidget* owner);

    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void Enable(bool enable) override { m_enabled = enable; }
    bool IsEnabled() const override { return m_enabled; }

    RECT GetWindowRect() const override;
    void Move(int x, int y) override;
    void RunModalLoop() override;
    void EndModalLoop() override;
    void Activate() override;
    bool IsIconic() const override;
    void Minimize() override;
    void Restore() override;
    void BeginMove() override;
    HICON SetIcon(bool big, HICON icon) override;
    UINT TrackMenu(const CMenu& menu, const POINT* at) override;
    HDC BeginPaint() override;
    void EndPaint(HDC hdc) override;
    void EraseBackground(HDC hdc) override;

private:
    DialogWindow* Window() const { return static_cast<DialogWindow*>(m_widget.data()); }

    bool m_enabled{true};
    bool m_running{false};
    HICON m_bigIcon{nullptr};
    HICON m_smallIcon{nullptr};
    std::unique_ptr<QPainter> m_painter;
    HDC m_hdc{nullptr};
};
