#include "platform/qt/QtWindowSystem.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "platform/afx/WindowTable.h"
#include "platform/comctl/CommonControls.h"
#include "platform/qt/ControlPeers.h"
#include "platform/qt/DialogFont.h"
#include "platform/qt/FileDialogRunner.h"
#include "platform/qt/IconTable.h"
#include "platform/qt/MessageBoxRunner.h"
#include "platform/qt/PaintContexts.h"
#include "platform/qt/QtDialogPeer.h"
#include "platform/qt/QtText.h"

namespace {

QWidget* ParentWidget(WindowPeer& parent) {
    auto* holder = dynamic_cast<QtWidgetHolder*>(&parent);
    return holder ? holder->Widget() : nullptr;
}

RECT ToRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The static text (not an icon) made just before `hwnd` among its siblings, or null when something
// else came before it.
QLabel* StaticTextBefore(HWND hwnd) {
    const WindowEntry* entry = WindowTable::Find(hwnd);
    if (entry == nullptr)
        return nullptr;
    const std::vector<HWND> siblings = WindowTable::Children(entry->parent);
    const auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    if (at == siblings.begin() || at == siblings.end())
        return nullptr;
    const WindowEntry* previous = WindowTable::Find(*(at - 1));
    if (previous->kind != WindowKind::Static || (previous->style & SS_TYPEMASK) == SS_ICON)
        return nullptr;
    return qobject_cast<QLabel*>(AfxWidgetOf(*(at - 1)));
}

// Windows names a control that has no caption of its own (an edit, a hosted control) after the
// static text just before it in the dialog's order. Qt's accessibility names a widget after the
// label whose buddy it is, reading the label's text when asked, so the name follows the label's
// changes. A push button is named by its caption alone: as a buddy it would also be reported
// "labelled by" whatever text happens to precede it.
template <class Peer>
std::unique_ptr<Peer> LabelledByStaticBefore(HWND hwnd, std::unique_ptr<Peer> peer) {
    if (peer == nullptr)
        return peer;
    if (QLabel* label = StaticTextBefore(hwnd))
        label->setBuddy(dynamic_cast<QtWidgetHolder&>(*peer).Widget());
    return peer;
}

} // namespace

QtWindowSystem::QtWindowSystem() {
    // The controls are there for every program, as registered ActiveX controls are.
    RegisterCommonControls();
    // The session manager starts a program again only when it registered for it.
    m_sessionSaving = QObject::connect(
        qApp, &QGuiApplication::saveStateRequest, qApp, [this](QSessionManager& manager) {
            manager.setRestartHint(m_restart ? QSessionManager::RestartIfRunning
                                             : QSessionManager::RestartNever);
        });
}

QtWindowSystem::~QtWindowSystem() {
    QObject::disconnect(m_sessionSaving);
}

DialogBaseUnits QtWindowSystem::MeasureDialogFont(const std::optional<DialogFont>& font) {
    return MeasureDialogBaseUnits(QtDialogFont(font));
}

std::unique_ptr<DialogPeer> QtWindowSystem::CreateDialogWindow(HWND hwnd,
                                                               const DialogWindowSetup& setup) {
    return std::make_unique<QtDialogPeer>(hwnd, setup, AfxWidgetOf(setup.owner));
}

std::unique_ptr<WindowPeer> QtWindowSystem::CreateControlWindow(HWND hwnd, WindowPeer& parent,
                                                                const ControlSetup& setup) {
    QWidget* parentWidget = ParentWidget(parent);
    if (parentWidget == nullptr)
        return nullptr;
    switch (setup.kind) {
    case ControlKind::PushButton:
        return std::make_unique<QtButtonPeer>(hwnd, parentWidget, setup);
    case ControlKind::Edit:
        return LabelledByStaticBefore(hwnd,
                                      std::make_unique<QtEditPeer>(hwnd, parentWidget, setup));
    case ControlKind::StaticText:
    case ControlKind::StaticIcon:
        return std::make_unique<QtStaticPeer>(hwnd, parentWidget, setup);
    }
    return nullptr;
}

std::unique_ptr<HostedControlPeer>
QtWindowSystem::CreateHostedControl(HWND hwnd, WindowPeer& parent,
                                    const HostedControlSetup& setup) {
    QWidget* parentWidget = ParentWidget(parent);
    if (parentWidget == nullptr)
        return nullptr;
    return LabelledByStaticBefore(hwnd, QtHostedControlPeer::Create(hwnd, parentWidget, setup));
}

HWND QtWindowSystem::GetFocus() const {
    // Without a window manager a dialog may never be activated; its focus control is still the
    // one Enter works on.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        if (QWidget* modal = QApplication::activeModalWidget())
            focus = modal->focusWidget();
    }
    return AfxHandleOf(focus);
}

RECT QtWindowSystem::GetWorkArea(HWND hwnd) const {
    const QWidget* widget = AfxWidgetOf(hwnd);
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->availableGeometry()) : RECT{0, 0, 0, 0};
}

int QtWindowSystem::GetSystemMetrics(int nIndex) const {
    if (nIndex == SM_CXICON || nIndex == SM_CYICON)
        return QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    return 0;
}

HICON QtWindowSystem::LoadIcon(LPCSTR name) {
    return IconTable::Load(name);
}

void QtWindowSystem::DrawIcon(HDC hdc, int x, int y, HICON icon) {
    QPainter* painter = PaintContexts::Find(hdc);
    if (painter == nullptr)
        return;
    const int size = GetSystemMetrics(SM_CXICON);
    painter->drawPixmap(x, y, IconTable::Get(icon).pixmap(size, size));
}

void QtWindowSystem::ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                                    MessageBoxIcon icon) {
    RunMessageBox(owner, text, caption, icon, {BoxButton::Ok});
}

std::optional<std::string> QtWindowSystem::RunFileDialog(const FileDialogRequest& request) {
    return ::RunFileDialog(request);
}

bool QtWindowSystem::OpenDocument(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path)));
}

void QtWindowSystem::SetRestartOnSessionRestore(bool restart) {
    m_restart = restart;
}

void QtWindowSystem::SetSettingsOrganization(const std::string& name) {
    QCoreApplication::setOrganizationName(ToQString(name));
}
