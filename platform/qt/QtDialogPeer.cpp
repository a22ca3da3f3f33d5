/*
 * Drives a DialogWindow for a dialog handle, forwarding text, geometry, the modal loop, icons,
 * popup menus and painting to it. Most calls do nothing or return an empty value once the widget
 * is gone. BeginPaint and EndPaint bracket a single painter that is registered in PaintContexts,
 * so that drawing calls given the HDC, EraseBackground among them, find it by handle.
 */
#include "platform/qt/QtDialogPeer.h"

#include <QMenu>
#include <QWindow>

#include "platform/qt/IconTable.h"
#include "platform/qt/ModalRun.h"
#include "platform/qt/PaintContexts.h"
#include "platform/qt/PopupMenu.h"
#include "platform/qt/QtText.h"

QtDialogPeer::QtDialogPeer(HWND hwnd, const DialogWindowSetup& setup, QWidget* owner)
    : QtWidgetPeer{hwnd, new DialogWindow{hwnd, setup, owner}} {}

std::string QtDialogPeer::GetText() const {
    return Window() ? ToUtf8(Window()->windowTitle()) : std::string{};
}

void QtDialogPeer::SetText(const std::string& text) {
    if (Window())
        Window()->setWindowTitle(ToQString(text));
}

RECT QtDialogPeer::GetWindowRect() const {
    if (!Window())
        return {0, 0, 0, 0};
    // The frame geometry includes the window decoration, and the rectangle's right and bottom are
    // computed as left plus width and top plus height. For example, a frame at (10,20) of 300x200
    // gives {10,20,310,220}.
    const QRect frame = Window()->frameGeometry();
    return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void QtDialogPeer::Move(int x, int y) {
    if (Window())
        Window()->move(x, y);
}

void QtDialogPeer::RunModalLoop() {
    if (!Window())
        return;
    // m_running lets EndModalLoop call done() only while RunModal is under way, and done(0) makes
    // exec return 0.
    m_running = true;
    // Application-modal: every other window, the owner among them, takes no input.
    RunModal(*Window());
    m_running = false;
}

void QtDialogPeer::EndModalLoop() {
    if (m_running && Window())
        Window()->done(0);
}

void QtDialogPeer::Activate() {
    if (Window()) {
        Window()->raise();
        Window()->activateWindow();
    }
}

bool QtDialogPeer::IsIconic() const {
    return Window() && Window()->isMinimized();
}

void QtDialogPeer::Minimize() {
    if (Window())
        Window()->showMinimized();
}

void QtDialogPeer::Restore() {
    if (Window())
        Window()->showNormal();
}

void QtDialogPeer::BeginMove() {
    if (Window() && Window()->windowHandle())
        Window()->windowHandle()->startSystemMove();
}

HICON QtDialogPeer::SetIcon(bool big, HICON icon) {
    // Either slot can change the shown icon: the window shows the big icon when one is set, else
    // the small one. The previous handle of the slot that was set is returned.
    HICON& slot = big ? m_bigIcon : m_smallIcon;
    const HICON previous = slot;
    slot = icon;
    // A Qt window has one icon; the group behind it carries every size.
    if (Window())
        Window()->setWindowIcon(IconTable::Get(m_bigIcon ? m_bigIcon : m_smallIcon));
    return previous;
}

UINT QtDialogPeer::TrackMenu(const CMenu& menu, const POINT* at) {
    if (!Window())
        return 0;
    // Without a point, the menu opens where Windows puts the system menu: the window's top
    // left corner.
    const QPoint position = at ? QPoint{at->x, at->y} : Window()->mapToGlobal(QPoint{0, 0});
    return RunPopupMenu(menu, Window(), position);
}

HDC QtDialogPeer::BeginPaint() {
    // A painter opens only during the window's own paint and only one at a time, so a second
    // BeginPaint before EndPaint returns null.
    if (!Window() || !Window()->IsPainting() || m_painter)
        return nullptr;
    m_painter = std::make_unique<QPainter>(Window());
    m_hdc = PaintContexts::Open(m_painter.get());
    return m_hdc;
}

void QtDialogPeer::EndPaint(HDC hdc) {
    // Any handle other than the one BeginPaint returned is ignored, so it cannot close the open
    // painter.
    if (hdc == nullptr || hdc != m_hdc)
        return;
    // The handle is removed before the painter is destroyed, so Find never hands out a painter
    // that no longer exists.
    PaintContexts::Close(m_hdc);
    m_hdc = nullptr;
    m_painter.reset();
}

void QtDialogPeer::EraseBackground(HDC hdc) {
    if (QPainter* painter = PaintContexts::Find(hdc); painter && Window())
        painter->fillRect(Window()->rect(), Window()->palette().window());
}
