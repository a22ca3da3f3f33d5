/*
 * Implements the fake peers and the fake window system that the afx tests run against. Creation
 * calls count what they make and hand back fake peers that register in livePeers. Scripted deques
 * are consumed front first, and every request the framework makes is appended to a vector for the
 * tests to read. A modal loop runs at most one scripted step and reports any dialog the step left
 * open.
 */
#include "FakeWindowSystem.h"

#include <cstdint>

#include "platform/win32/Resources.h"

namespace {

// Fake handles for icons and paint contexts: numbers, never dereferenced.
template <class Handle> Handle MakeHandle(std::uintptr_t number) {
    return reinterpret_cast<Handle>(number);
}

// Turns a resource name into a map key. An integer id becomes '#' plus its decimal value, so id
// 128 gives "#128", and a string name is kept as it is.
std::string ResourceName(LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return std::string(1, '#').append(std::to_string(reinterpret_cast<std::uintptr_t>(name)));
    return name;
}

} // namespace

// The control's persisted state is copied only when the recipe carries one; otherwise state stays
// empty.
FakeHostedControl::FakeHostedControl(FakeWindowSystem& system, HWND hwnd,
                                     const HostedControlSetup& recipe)
    : FakePeer{system, hwnd, recipe.rect} {
    if (recipe.state)
        state = *recipe.state;
}

// Property gets need no arguments and a result slot. Puts need exactly one argument of the
// property's type: any put that fails that test, or names another dispid, returns
// DISP_E_TYPEMISMATCH. Every other call returns DISP_E_MEMBERNOTFOUND.
HRESULT FakeHostedControl::Invoke(DISPID dispid, WORD flags, const VARIANT* args, int argCount,
                                  VARIANT* result) {
    if (flags == DISPATCH_PROPERTYGET && argCount == 0 && result != nullptr) {
        if (dispid == DISPID_HWND) {
            result->vt = VT_I4;
            // The handle is narrowed to a LONG through uintptr_t, so it comes back intact only if
            // it fits in 32 bits.
            result->lVal = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(m_hwnd));
            return S_OK;
        }
        if (dispid == 5) {
            result->vt = VT_R4;
            result->fltVal = value;
            return S_OK;
        }
    }
    if (flags == DISPATCH_PROPERTYPUT && argCount == 1) {
        if (dispid == 5 && args[0].vt == VT_R4) {
            value = args[0].fltVal;
            return S_OK;
        }
        if (dispid == 7 && args[0].vt == VT_I4) {
            property7 = args[0].lVal;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// The window starts at the origin with the recipe's client size, and its text is the caption.
FakeDialog::FakeDialog(FakeWindowSystem& system, HWND hwnd, const DialogWindowSetup& made)
    : FakePeer{system, hwnd, {0, 0, made.clientWidth, made.clientHeight}}, recipe{made} {
    m_text = made.caption;
}

// Keeps the size and moves the origin, e.g. {0,0,300,200} moved to (50,60) becomes
// {50,60,350,260}.
void FakeDialog::Move(int x, int y) {
    m_rect = {x, y, x + m_rect.right - m_rect.left, y + m_rect.bottom - m_rect.top};
}

// running is set before the step so that EndModalLoop, called from the step, can clear it. The
// step is moved out and popped before it runs, so steps it pushes (for nested dialogs) are next in
// line. A loop with no step, or whose handle maps to no CDialog, just counts as unscripted.
void FakeDialog::RunModalLoop() {
    running = true;
    shown = true;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(m_hwnd));
    if (m_system.modalSteps.empty() || dialog == nullptr) {
        ++m_system.unscriptedModals;
    } else {
        auto step = std::move(m_system.modalSteps.front());
        m_system.modalSteps.pop_front();
        step(*dialog);
    }
    // A real loop would wait; the fake cannot, so it notes a dialog its step left open.
    if (running)
        ++m_system.modalsLeftOpen;
    // Always cleared on return, whether or not the step ended the loop.
    running = false;
}

// Returns the icon previously in the chosen slot, nullptr the first time.
HICON FakeDialog::SetIcon(bool big, HICON icon) {
    HICON& slot = big ? bigIcon : smallIcon;
    const HICON previous = slot;
    slot = icon;
    return previous;
}

// Every tracked menu is recorded. With no scripted choice it returns 0.
UINT FakeDialog::TrackMenu(const CMenu& menu, const POINT*) {
    m_system.menusTracked.push_back(menu.Items());
    if (m_system.menuChoices.empty())
        return 0;
    const UINT choice = m_system.menuChoices.front();
    m_system.menuChoices.pop_front();
    return choice;
}

// Returns the same fixed handle each time; tests only compare it.
HDC FakeDialog::BeginPaint() {
    painting = true;
    return MakeHandle<HDC>(0x5000);
}

void FakeDialog::EndPaint(HDC) {
    painting = false;
}

void FakeDialog::EraseBackground(HDC hdc) {
    erased.push_back(hdc);
}

// Records an empty typeface when no font is given; every measurement returns the same kBaseUnits.
DialogBaseUnits FakeWindowSystem::MeasureDialogFont(const std::optional<DialogFont>& font) {
    fontsMeasured.push_back(font ? font->typeface : std::string{});
    return kBaseUnits;
}

std::unique_ptr<DialogPeer> FakeWindowSystem::CreateDialogWindow(HWND hwnd,
                                                                 const DialogWindowSetup& recipe) {
    ++dialogsCreated;
    return std::make_unique<FakeDialog>(*this, hwnd, recipe);
}

std::unique_ptr<WindowPeer> FakeWindowSystem::CreateControlWindow(HWND hwnd, WindowPeer&,
                                                                  const ControlSetup& recipe) {
    ++controlsCreated;
    // Only edits get FakeEdit. Their text goes through FakeEdit::SetText, which also clears
    // allSelected.
    if (recipe.kind == ControlKind::Edit) {
        auto edit = std::make_unique<FakeEdit>(*this, hwnd, recipe.rect);
        edit->SetText(recipe.text);
        return edit;
    }
    return std::make_unique<FakeControl>(*this, hwnd, recipe);
}

std::unique_ptr<HostedControlPeer>
FakeWindowSystem::CreateHostedControl(HWND hwnd, WindowPeer&, const HostedControlSetup& recipe) {
    // Creation fails with nullptr for any other CLSID, or when the persisted state starts with
    // 0xFF. Failed attempts are not counted in controlsCreated.
    if (recipe.clsid != kFakeClsid)
        return nullptr;
    if (recipe.state && !recipe.state->empty() && recipe.state->front() == 0xFF)
        return nullptr;
    ++controlsCreated;
    return std::make_unique<FakeHostedControl>(*this, hwnd, recipe);
}

int FakeWindowSystem::GetSystemMetrics(int nIndex) const {
    return nIndex == SM_CXICON || nIndex == SM_CYICON ? kIconSize : 0;
}

// Returns nullptr when FindResourceData finds no group icon. The argument to try_emplace is
// computed before insertion, so the first new name gets 0x7000, the second 0x7001; a repeated name
// keeps its first handle and the new value is discarded.
HICON FakeWindowSystem::LoadIcon(LPCSTR name) {
    if (!FindResourceData(nullptr, RT_GROUP_ICON, name))
        return nullptr;
    const std::string key = ResourceName(name);
    auto [found, added] = m_icons.try_emplace(key, MakeHandle<HICON>(0x7000 + m_icons.size()));
    return found->second;
}

void FakeWindowSystem::DrawIcon(HDC hdc, int x, int y, HICON icon) {
    iconsDrawn.push_back({hdc, x, y, icon});
}

void FakeWindowSystem::ShowMessageBox(HWND owner, const std::string& text,
                                      const std::string& caption, MessageBoxIcon icon) {
    messageBoxes.push_back({owner, text, caption, icon});
}

// Each request is recorded. An unscripted call answers std::nullopt, and a scripted answer may
// itself be nullopt.
std::optional<std::string> FakeWindowSystem::RunFileDialog(const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    if (fileDialogAnswers.empty())
        return std::nullopt;
    auto answer = fileDialogAnswers.front();
    fileDialogAnswers.pop_front();
    return answer;
}

bool FakeWindowSystem::OpenDocument(const std::string& path) {
    documentsOpened.push_back(path);
    return openDocumentSucceeds;
}
