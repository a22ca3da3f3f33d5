#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/afx/WindowPeer.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/DialogUnits.h"
#include "platform/win32/WinTypes.h"

// The icon a message box shows.
enum class MessageBoxIcon { Error, Question, Warning, Information };

struct DialogWindowSetup {
    std::string caption;
    DWORD style{0};
    DWORD exStyle{0};
    int clientWidth{0};
    int clientHeight{0};
    // The template's font; none for the system font.
    std::optional<DialogFont> font;
    HWND owner{nullptr};
};

enum class ControlKind { PushButton, Edit, StaticText, StaticIcon };

struct ControlSetup {
    ControlKind kind{ControlKind::StaticText};
    DWORD style{0};
    // In pixels, in the parent's client area.
    RECT rect{};
    // Buttons and statics show it with & marking their mnemonic, unless SS_NOPREFIX.
    std::string text;
    HICON icon{nullptr};
    // The dialog's default push button (BS_DEFPUSHBUTTON).
    bool isDefault{false};
};

struct HostedControlSetup {
    std::string clsid;
    DWORD style{0};
    RECT rect{};
    // The control's persisted state, when the dialog's init data has one.
    const std::vector<BYTE>* state{nullptr};
};

struct FileDialogRequest {
    bool open{true};
    // Without a dot; appended to a name typed without extension.
    std::string defaultExtension;
    std::string fileName;
    // Qt name filters, such as "mp3 Files (*.mp3) (*.mp3)".
    std::vector<std::string> nameFilters;
    bool overwritePrompt{false};
    HWND owner{nullptr};
    // Where to start while no file dialog has been used since the program started; empty: the
    // working folder.
    std::string initialFolder;
};

// What the framework needs from the platform: windows, fonts, icons, the standard dialogs and
// the desktop. One is installed for the whole process.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The dialog base units of the template's font, or of the system font for none.
    virtual DialogBaseUnits MeasureDialogFont(const std::optional<DialogFont>& font) = 0;

    // Windows are made hidden; null when the platform cannot make one.
    virtual std::unique_ptr<DialogPeer> CreateDialogWindow(HWND hwnd,
                                                           const DialogWindowSetup& setup) = 0;
    // Returns an EditPeer for ControlKind::Edit.
    virtual std::unique_ptr<WindowPeer> CreateControlWindow(HWND hwnd, WindowPeer& parent,
                                                            const ControlSetup& setup) = 0;
    // Null when no control is registered for the CLSID or it rejects its state.
    virtual std::unique_ptr<HostedControlPeer>
    CreateHostedControl(HWND hwnd, WindowPeer& parent, const HostedControlSetup& setup) = 0;

    // The window that has the keyboard focus, or null.
    virtual HWND GetFocus() const = 0;
    // The work area of the monitor the window is on, or of the primary monitor for null.
    virtual RECT GetWorkArea(HWND hwnd) const = 0;
    virtual int GetSystemMetrics(int nIndex) const = 0;

    // The program's icon group `name` as an icon with every image of the group; null when it
    // is missing or unreadable. Icons live as long as the process.
    virtual HICON LoadIcon(LPCSTR name) = 0;
    // Draws the icon at the system's icon size.
    virtual void DrawIcon(HDC hdc, int x, int y, HICON icon) = 0;

    // A message box with one OK button.
    virtual void ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                                MessageBoxIcon icon) = 0;
    // The path the user accepted, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> RunFileDialog(const FileDialogRequest& request) = 0;

    // Opens the file with the desktop's handler for it; false when that fails.
    virtual bool OpenDocument(const std::string& path) = 0;
    // Whether the session manager should start the program again when it restores the session.
    virtual void SetRestartOnSessionRestore(bool restart) = 0;
    // The organisation the settings of the program would be kept under.
    virtual void SetSettingsOrganization(const std::string& name) = 0;
};

// Installs the platform; null uninstalls it.
void AfxSetWindowSystem(WindowSystem* system);
// The installed platform; one must be installed.
WindowSystem& AfxGetWindowSystem();
