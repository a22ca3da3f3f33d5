/*
 * Declares the Qt Widgets implementation of the framework's WindowSystem interface. Its overrides
 * answer the framework's requests for dialogs, controls, hosted controls, icons, message boxes,
 * file dialogs and session settings on one object. Its only state of its own is three private
 * members: a restart flag that starts false, a Qt connection handle and a BusyWindows.
 */
#pragma once

#include <QObject>

#include "platform/afx/WindowSystem.h"
#include "platform/qt/BusyWindows.h"

// The framework's windows on Qt Widgets. Needs a QApplication; registers the layer's ActiveX
// controls and answers the session manager's restart question.
class QtWindowSystem : public WindowSystem {
public:
    QtWindowSystem();
    // Copying is deleted, and a class with a user-declared copy constructor gets no implicit move,
    // so an instance can be neither copied nor moved.
    QtWindowSystem(const QtWindowSystem&) = delete;
    QtWindowSystem& operator=(const QtWindowSystem&) = delete;
    ~QtWindowSystem() override;

    DialogBaseUnits MeasureDialogFont(const std::optional<DialogFont>& font) override;
    std::unique_ptr<DialogPeer> CreateDialogWindow(HWND hwnd,
                                                   const DialogWindowSetup& setup) override;
    std::unique_ptr<WindowPeer> CreateControlWindow(HWND hwnd, WindowPeer& parent,
                                                    const ControlSetup& setup) override;
    std::unique_ptr<HostedControlPeer>
    CreateHostedControl(HWND hwnd, WindowPeer& parent, const HostedControlSetup& setup) override;
    HWND GetFocus() const override;
    RECT GetWorkArea(HWND hwnd) const override;
    int GetSystemMetrics(int nIndex) const override;
    HICON LoadIcon(LPCSTR name) override;
    void DrawIcon(HDC hdc, int x, int y, HICON icon) override;
    void ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                        MessageBoxIcon icon) override;
    std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;
    bool OpenDocument(const std::string& path) override;
    void SetRestartOnSessionRestore(bool restart) override;
    void SetSettingsOrganization(const std::string& name) override;

private:
    bool m_restart{false};
    // A default-constructed connection is not connected, so this holds nothing until one is
    // assigned to it.
    QMetaObject::Connection m_sessionSaving;
    BusyWindows m_busy;
};
