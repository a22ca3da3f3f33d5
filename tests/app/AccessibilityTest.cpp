#include <QAccessible>
#include <QMetaEnum>
#include <ostream>
#include <string>
#include <vector>

#include "AppGuiTest.h"
#include "platform/afx/WindowTable.h"

namespace {

// A control as assistive technology sees it.
struct Exposed {
    friend bool operator==(const Exposed&, const Exposed&) = default;
    friend void PrintTo(const Exposed& control, std::ostream* os) {
        *os << QMetaEnum::fromType<QAccessible::Role>().valueToKey(control.role) << " \""
            << control.name << '"';
    }

    QAccessible::Role role;
    std::string name;
};

// Every control of the dialog, in the template's order.
std::vector<Exposed> ExposedControls(CDialog& d) {
    std::vector<Exposed> controls;
    for (HWND control : WindowTable::Children(d.m_hWnd)) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(AfxWidgetOf(control));
        if (face == nullptr) {
            ADD_FAILURE() << "a control without an accessible interface";
            continue;
        }
        controls.push_back({face->role(), face->text(QAccessible::Name).toStdString()});
    }
    return controls;
}

using AccessibilityTest = AppGuiTest;

// Buttons by their caption without the mnemonic marker, statics by their text, the path edit,
// which has no caption, by the static before it.
TEST_F(AccessibilityTest, MainDialogControlsAreNamedAsOnWindows) {
    std::vector<Exposed> controls;
    script.OnDialog([&](CDialog& d) {
        controls = ExposedControls(d);
        d.EndDialog(IDCANCEL);
    });
    RunApp();
    ASSERT_EQ(controls.size(), 7u);
    const std::vector<Exposed> expected = {{QAccessible::Button, "About..."},
                                           {QAccessible::Button, "Cancel"},
                                           {QAccessible::StaticText, "mp3 file path.:"},
                                           {QAccessible::EditableText, "mp3 file path.:"},
                                           {QAccessible::Button, "Open..."},
                                           {QAccessible::Button, "Convert and Save..."}};
    EXPECT_EQ(std::vector<Exposed>(controls.begin(), controls.begin() + 6), expected);
    // The bar comes after a button, so nothing names it. Its role is the control's own
    // business, which it does not tell yet.
    EXPECT_EQ(controls[6].name, "");
}

// The OK button comes right after a static text and still takes its name from its caption.
TEST_F(AccessibilityTest, AboutBoxControlsAreNamedAsOnWindows) {
    std::vector<Exposed> controls;
    script
        .OnDialog([](CDialog& d) {
            Click(d, IDC_BUTTON_ABOUT);
            d.EndDialog(IDCANCEL);
        })
        .OnDialog([&](CDialog& box) {
            controls = ExposedControls(box);
            box.EndDialog(IDOK);
        });
    RunApp();
    const std::vector<Exposed> expected = {
        {QAccessible::Graphic, ""},
        {QAccessible::StaticText, "Velorin, Version 1.06"},
        {QAccessible::StaticText, "Converts MP3 to 16-bit PCM WAV."},
        {QAccessible::Button, "OK"}};
    EXPECT_EQ(controls, expected);
}

// Windows reads the name from the label when asked; so does Qt for a buddy.
TEST_F(AccessibilityTest, PathEditNameFollowsItsLabel) {
    std::string name;
    script.OnDialog([&](CDialog& d) {
        const std::vector<HWND> controls = WindowTable::Children(d.m_hWnd);
        ASSERT_EQ(controls.size(), 7u);
        CWnd::FromHandle(controls[2])->SetWindowText("MP3 &file:");
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(
            AfxWidgetOf(d.GetDlgItem(IDC_EDIT_MP3PATH)->m_hWnd));
        ASSERT_NE(face, nullptr);
        name = face->text(QAccessible::Name).toStdString();
        d.EndDialog(IDCANCEL);
    });
    RunApp();
    EXPECT_EQ(name, "MP3 file:");
}

} // namespace
