/*
 * Turns a dialog resource into live windows. BuildDialogWindow parses the RT_DIALOG template and
 * the optional RT_DLGINIT data. It measures the template's font to get the base units for every
 * dialog-unit conversion, creates and attaches the dialog window, then creates the items in
 * template order. Class names beginning with '{' become hosted ActiveX controls, fed their
 * persisted stream from the init data. The rest go through KindOf, which also backs
 * PredefinedControlKind. Any failing item destroys the dialog.
 */
#include "platform/afx/DialogBuilder.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "platform/afx/ControlContainer.h"
#include "platform/afx/WindowSystem.h"
#include "platform/afx/WindowTable.h"
#include "platform/win32/DialogInitData.h"
#include "platform/win32/Resources.h"

namespace {

// The init data message that carries an ActiveX control's persisted stream.
constexpr WORD kLoadFromStream = 0x0376;

// Case-blind but length-sensitive: the four-iterator std::equal fails on different lengths, so
// "BUTTON" matches "button" but "buttons" does not.
bool SameText(const std::string& a, const char* b) {
    const std::string other{b};
    return std::equal(a.begin(), a.end(), other.begin(), other.end(), [](char x, char y) {
        // The unsigned char casts keep std::tolower defined for bytes above 127.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A template class is either a predefined atom or a name, and both spellings must be recognised.
bool IsClass(const ResourceId& windowClass, DialogClassAtom atom, const char* name) {
    if (windowClass.isOrdinal)
        return windowClass.ordinal == static_cast<WORD>(atom);
    return SameText(windowClass.text, name);
}

// An ordinal counts as present, as does any non-empty name.
bool IsAbsent(const ResourceId& field) {
    return !field.isOrdinal && field.text.empty();
}

// Positions and sizes convert separately, as Windows converts them.
RECT ItemRect(const DialogItemTemplate& item, DialogBaseUnits base) {
    const LONG left = DialogUnitsToPixelsX(item.x, base);
    const LONG top = DialogUnitsToPixelsY(item.y, base);
    return {left, top, left + DialogUnitsToPixelsX(item.cx, base),
            top + DialogUnitsToPixelsY(item.cy, base)};
}

// The first stream entry for the id wins. The id is narrowed to the 16 bits the init data stores,
// and the pointer stays valid while init lives in BuildDialogWindow.
const std::vector<BYTE>* PersistedState(const std::vector<DialogInitEntry>& init, int id) {
    for (const DialogInitEntry& entry : init) {
        if (entry.message == kLoadFromStream && entry.controlId == static_cast<WORD>(id))
            return &entry.data;
    }
    return nullptr;
}

// The kind of window a predefined class and style make, or nothing for those this layer
// does not offer.
std::optional<std::pair<WindowKind, ControlKind>> KindOf(const DialogItemTemplate& item) {
    // Only push and default push buttons are offered; check boxes, radio buttons and the like give
    // nothing, which fails the dialog.
    if (IsClass(item.windowClass, DialogClassAtom::Button, "button")) {
        const DWORD type = item.style & BS_TYPEMASK;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            return std::pair{WindowKind::PushButton, ControlKind::PushButton};
        return std::nullopt;
    }
    if (IsClass(item.windowClass, DialogClassAtom::Edit, "edit"))
        return std::pair{WindowKind::Edit, ControlKind::Edit};
    // Statics other than left-aligned text and icons fall through to nothing below.
    if (IsClass(item.windowClass, DialogClassAtom::Static, "static")) {
        const DWORD type = item.style & SS_TYPEMASK;
        if (type == SS_LEFT)
            return std::pair{WindowKind::Static, ControlKind::StaticText};
        if (type == SS_ICON)
            return std::pair{WindowKind::Static, ControlKind::StaticIcon};
    }
    return std::nullopt;
}

HWND CreatePredefinedControl(HWND dialog, const DialogItemTemplate& item, DialogBaseUnits base) {
    const auto kind = KindOf(item);
    if (!kind)
        return nullptr;
    WindowSystem& system = AfxGetWindowSystem();
    ControlSetup setup;
    setup.kind = kind->second;
    setup.style = item.style;
    setup.rect = ItemRect(item, base);
    setup.isDefault =
        kind->second == ControlKind::PushButton && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (setup.kind == ControlKind::StaticIcon) {
        // An icon static takes the icon's size, not the template's.
        setup.icon = item.title.isOrdinal ? system.LoadIcon(MAKEINTRESOURCE(item.title.ordinal))
                                          : system.LoadIcon(item.title.text.c_str());
        // If SM_CXICON is 32 and the item's left edge is 10, right becomes 42.
        setup.rect.right = setup.rect.left + system.GetSystemMetrics(SM_CXICON);
        setup.rect.bottom = setup.rect.top + system.GetSystemMetrics(SM_CYICON);
    } else {
        setup.text = item.title.text;
    }
    return WindowTable::Create(
        kind->first, dialog, static_cast<int>(item.id), item.style, [&](HWND hwnd) {
            // The dialog's entry and peer come from its WindowTable::Create in BuildDialogWindow,
            // which runs before any item.
            return system.CreateControlWindow(hwnd, *WindowTable::Find(dialog)->peer, setup);
        });
}

HWND CreateItem(HWND dialog, const DialogItemTemplate& item, DialogBaseUnits base,
                const std::vector<DialogInitEntry>& init) {
    const int id = static_cast<int>(item.id);
    // A braced class name is taken as a CLSID, and its stream is looked up by the same id.
    if (!item.windowClass.isOrdinal && item.windowClass.text.starts_with('{'))
        return AfxCreateHostedControl(dialog, id, item.style, item.windowClass.text,
                                      ItemRect(item, base), PersistedState(init, id));
    return CreatePredefinedControl(dialog, item, base);
}

} // namespace

std::optional<ControlKind> PredefinedControlKind(const DialogItemTemplate& item) {
    const auto kind = KindOf(item);
    return kind ? std::optional{kind->second} : std::nullopt;
}

BOOL BuildDialogWindow(CDialog& dialog, UINT nIDTemplate, HWND owner) {
    const auto bytes = FindResourceData(nullptr, RT_DIALOG, MAKEINTRESOURCE(nIDTemplate));
    if (!bytes)
        return FALSE;
    const std::optional<DialogTemplate> dialogTemplate = ParseDialogTemplate(*bytes);
    // A template naming a menu or its own window class is refused, since neither can be shown.
    if (!dialogTemplate || !IsAbsent(dialogTemplate->menu) ||
        !IsAbsent(dialogTemplate->windowClass))
        return FALSE;
    std::vector<DialogInitEntry> init;
    // Init data may be absent, but init data that fails to parse fails the whole dialog.
    if (const auto initBytes =
            FindResourceData(nullptr, RT_DLGINIT, MAKEINTRESOURCE(nIDTemplate))) {
        auto parsed = ParseDialogInitData(*initBytes);
        if (!parsed)
            return FALSE;
        init = std::move(*parsed);
    }

    WindowSystem& system = AfxGetWindowSystem();
    const DialogBaseUnits base = system.MeasureDialogFont(dialogTemplate->font);
    DialogWindowSetup setup;
    setup.caption = dialogTemplate->title;
    setup.style = dialogTemplate->style;
    setup.exStyle = dialogTemplate->exStyle;
    setup.clientWidth = DialogUnitsToPixelsX(dialogTemplate->cx, base);
    setup.clientHeight = DialogUnitsToPixelsY(dialogTemplate->cy, base);
    setup.font = dialogTemplate->font;
    setup.owner = owner;
    const HWND hwnd =
        WindowTable::Create(WindowKind::Dialog, nullptr, 0, dialogTemplate->style,
                            [&](HWND made) { return system.CreateDialogWindow(made, setup); });
    if (hwnd == nullptr)
        return FALSE;
    // Attaching before the items lets a failing item be undone through dialog.DestroyWindow.
    dialog.Attach(hwnd);
    for (const DialogItemTemplate& item : dialogTemplate->items) {
        if (CreateItem(hwnd, item, base, init) == nullptr) {
            dialog.DestroyWindow();
            return FALSE;
        }
    }
    return TRUE;
}
