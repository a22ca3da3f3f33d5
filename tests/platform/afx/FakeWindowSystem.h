/*
 * Declares the fake peers and the fake window system used by the afx tests. FakePeer holds the
 * shared state of every fake window and keeps a reference to the system, through which it counts
 * itself in livePeers and sets the focus. The specialised peers add public fields that record what
 * the framework asked of them. The system hands out these peers and keeps scripted answers for the
 * framework to consume, plus records of its requests for the tests to check. FakePeer's
 * out-of-line members come last because they need the complete FakeWindowSystem.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/afx/CDialog.h"
#include "platform/afx/CMenu.h"
#include "platform/afx/WindowSystem.h"

// Forward declaration, since FakePeer names the system before it is defined; code that touches its
// members waits until after the class.
class FakeWindowSystem;

// The state every fake window keeps: what the framework set, for the tests to read.
template <class Interface> class FakePeer : public Interface {
public:
    // Construction and destruction move livePeers up and down, so a test can check that every peer
    // was freed.
    FakePeer(FakeWindowSystem& system, HWND hwnd, RECT rect);
    ~FakePeer() override;

    std::string GetText() const override { return m_text; }
    void SetText(const std::string& text) override { m_text = text; }
    void SetFocus() override;
    void Enable(bool enable) override { m_enabled = enable; }
    bool IsEnabled() const override { return m_enabled; }
    // Client coordinates always start at 0,0; only the size comes from m_rect.
    RECT GetClientRect() const override {
        return {0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    }
    void AcceptFiles(bool accept) override { acceptsFiles = accept; }

    HWND Handle() const { return m_hwnd; }
    RECT Rect() const { return m_rect; }

    bool acceptsFiles{false};

protected:
    // A reference, so the system must outlive every peer it created.
    FakeWindowSystem& m_system;
    HWND m_hwnd;
    RECT m_rect;
    std::string m_text;
    bool m_enabled{true};
};

class FakeControl : public FakePeer<WindowPeer> {
public:
    FakeControl(FakeWindowSystem& system, HWND hwnd, const ControlSetup& made)
        : FakePeer{system, hwnd, made.rect}, recipe{made} {
        m_text = made.text;
    }
    // A copy of the creation recipe, kept for tests to inspect.
    const ControlSetup recipe;
};

class FakeEdit : public FakePeer<EditPeer> {
public:
    using FakePeer::FakePeer;
    // A new text clears allSelected, so it is true only when SelectAll came after the last text
    // change.
    void SetText(const std::string& text) override {
        m_text = text;
        allSelected = false;
    }
    void SetTextLimit(int bytes) override { limit = bytes; }
    void SelectAll() override { allSelected = true; }

    // Stays empty until SetTextLimit is called.
    std::optional<int> limit;
    bool allSelected{false};
};

class FakeHostedControl : public FakePeer<HostedControlPeer> {
public:
    FakeHostedControl(FakeWindowSystem& system, HWND hwnd, const HostedControlSetup& recipe);
    HRESULT Invoke(DISPID dispid, WORD flags, const VARIANT* args, int argCount,
                   VARIANT* result) override;
    // Always succeeds and only records the request.
    bool SetClassicLook() override {
        classic = true;
        return true;
    }

    std::vector<BYTE> state;
    bool classic{false};
    // Property 5 holds a float, property 7 a LONG; DISPID_HWND answers the handle.
    float value{0.0f};
    LONG property7{0};
};

class FakeDialog : public FakePeer<DialogPeer> {
public:
    FakeDialog(FakeWindowSystem& system, HWND hwnd, const DialogWindowSetup& made);

    RECT GetWindowRect() const override { return m_rect; }
    void Move(int x, int y) override;
    void RunModalLoop() override;
    // Clearing running is what RunModalLoop checks, after the step, to tell an ended loop from one
    // left open.
    void EndModalLoop() override { running = false; }
    void Activate() override { activated = true; }
    bool IsIconic() const override { return iconic; }
    void Minimize() override { iconic = true; }
    void Restore() override { iconic = false; }
    void BeginMove() override { moving = true; }
    HICON SetIcon(bool big, HICON icon) override;
    UINT TrackMenu(const CMenu& menu, const POINT* at) override;
    HDC BeginPaint() override;
    void EndPaint(HDC hdc) override;
    void EraseBackground(HDC hdc) override;

    const DialogWindowSetup recipe;
    bool running{false};
    bool shown{false};
    bool activated{false};
    bool iconic{false};
    bool moving{false};
    bool painting{false};
    HICON bigIcon{nullptr};
    HICON smallIcon{nullptr};
    std::vector<HDC> erased;
};

struct ShownMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    MessageBoxIcon icon;
};

struct DrawnIcon {
    HDC hdc;
    int x;
    int y;
    HICON icon;
};

// A window system that shows nothing: it records what the framework asks of it and plays back
// what the test scripted: each modal loop runs the next dialog step, each menu returns the next
// scripted choice, each file dialog the next scripted answer.
class FakeWindowSystem : public WindowSystem {
public:
    // kBaseUnits answers every font measurement, kWorkArea every work-area query, and kIconSize
    // the icon metrics. kFakeClsid is the only CLSID CreateHostedControl accepts.
    static constexpr DialogBaseUnits kBaseUnits{6, 13};
    static constexpr RECT kWorkArea{0, 0, 1920, 1040};
    static constexpr int kIconSize = 32;
    static constexpr const char* kFakeClsid = "{0F0E0D0C-0B0A-0908-0706-050403020100}";

    DialogBaseUnits MeasureDialogFont(const std::optional<DialogFont>& font) override;
    std::unique_ptr<DialogPeer> CreateDialogWindow(HWND hwnd,
                                                   const DialogWindowSetup& recipe) override;
    std::unique_ptr<WindowPeer> CreateControlWindow(HWND hwnd, WindowPeer& parent,
                                                    const ControlSetup& recipe) override;
    std::unique_ptr<HostedControlPeer>
    CreateHostedControl(HWND hwnd, WindowPeer& parent, const HostedControlSetup& recipe) override;
    HWND GetFocus() const override { return focus; }
    RECT GetWorkArea(HWND) const override { return kWorkArea; }
    int GetSystemMetrics(int nIndex) const override;
    HICON LoadIcon(LPCSTR name) override;
    void DrawIcon(HDC hdc, int x, int y, HICON icon) override;
    void ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                        MessageBoxIcon icon) override;
    std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;
    bool OpenDocument(const std::string& path) override;
    void SetRestartOnSessionRestore(bool restart) override { restartOnSessionRestore = restart; }
    void SetSettingsOrganization(const std::string& name) override { organization = name; }

    // Scripted answers, taken in order.
    std::deque<std::function<void(CDialog&)>> modalSteps;
    // Consumed front first. An empty deque makes TrackMenu return 0 and RunFileDialog return
    // nullopt.
    std::deque<UINT> menuChoices;
    std::deque<std::optional<std::string>> fileDialogAnswers;
    // What every OpenDocument call returns.
    bool openDocumentSucceeds{true};

    // What the framework did.
    HWND focus{nullptr};
    // unscriptedModals counts loops that ran with no step or with no mapped CDialog;
    // modalsLeftOpen counts steps that returned without ending their loop.
    int unscriptedModals{0};
    int modalsLeftOpen{0};
    std::vector<std::string> fontsMeasured;
    std::vector<ShownMessageBox> messageBoxes;
    std::vector<std::vector<CMenu::Item>> menusTracked;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<std::string> documentsOpened;
    std::vector<DrawnIcon> iconsDrawn;
    std::optional<bool> restartOnSessionRestore;
    std::optional<std::string> organization;
    int dialogsCreated{0};
    int controlsCreated{0};
    int livePeers{0};

private:
    // Maps a resource name to its handle, so loading the same icon twice returns the same handle.
    std::map<std::string, HICON> m_icons;
};

template <class Interface>
FakePeer<Interface>::FakePeer(FakeWindowSystem& system, HWND hwnd, RECT rect)
    : m_system{system}, m_hwnd{hwnd}, m_rect{rect} {
    ++m_system.livePeers;
}

template <class Interface> FakePeer<Interface>::~FakePeer() {
    --m_system.livePeers;
}

template <class Interface> void FakePeer<Interface>::SetFocus() {
    m_system.focus = m_hwnd;
}
