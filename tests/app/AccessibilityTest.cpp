#include <QAccessible>
#include <QLabel>
#include <QMetaEnum>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AppGuiTest.h"
#include "platform/afx/WindowTable.h"

namespace {

// The name of the control that labels face, empty when none does.
std::string LabelledBy(QAccessibleInterface* face) {
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? std::string{}
                            : labels.constFirst().first->text(QAccessible::Name).toStdString();
}

// A control as assistive technology sees it.
struct Exposed {
    friend bool operator==(const Exposed&, const Exposed&) = default;
    friend void PrintTo(const Exposed& control, std::ostream* os) {
        *os << QMetaEnum::fromType<QAccessible::Role>().valueToKey(control.role) << " \""
            << control.name << '"';
        if (!control.labelledBy.empty())
            *os << " labelled by \"" << control.labelledBy << '"';
    }

    QAccessible::Role role;
    std::string name;
    std::string labelledBy;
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
        controls.push_back(
            {face->role(), face->text(QAccessible::Name).toStdString(), LabelledBy(face)});
    }
    return controls;
}

using AccessibilityTest = AppGuiTest;

// Buttons by their caption without the mnemonic marker, statics by their text, the path edit,
// which has no caption, by the static before it. The bar comes after a button, so nothing labels
// it and it goes by its own name.
TEST_F(AccessibilityTest, MainDialogControlsAreNamedAsOnWindows) {
    std::vector<Exposed> controls;
    script.OnDialog([&](CDialog& d) {
        controls = ExposedControls(d);
        d.EndDialog(IDCANCEL);
    });
    RunApp();
    const std::vector<Exposed> expected = {
        {QAccessible::Button, "About...", ""},
        {QAccessible::Button, "Cancel", ""},
        {QAccessible::StaticText, "mp3 file path.:", ""},
        {QAccessible::EditableText, "mp3 file path.:", "mp3 file path.:"},
        {QAccessible::Button, "Open...", ""},
        {QAccessible::Button, "Convert and Save...", ""},
        {QAccessible::ProgressBar, "Progress", ""}};
    EXPECT_EQ(controls, expected);
}

// The OK button comes right after a static text and still takes its name from its caption alone:
// a button takes no input a label could describe, so the text before it labels nothing.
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
        {QAccessible::Graphic, "", ""},
        {QAccessible::StaticText, "Velorin, Version 1.06", ""},
        {QAccessible::StaticText, "Converts MP3 to 16-bit PCM WAV.", ""},
        {QAccessible::Button, "OK", ""}};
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

// The bar as a screen reader reads it, after the dialog has set the values of a row.
struct BarCase {
    friend void PrintTo(const BarCase& row, std::ostream* os) { *os << row.name; }

    std::string name;
    std::vector<float> values;
    double expected;
};

struct BarSeen {
    friend bool operator==(const BarSeen&, const BarSeen&) = default;
    friend void PrintTo(const BarSeen& bar, std::ostream* os) {
        *os << QMetaEnum::fromType<QAccessible::Role>().valueToKey(bar.role) << " \"" << bar.name
            << "\" " << bar.current << " in " << bar.minimum << ".." << bar.maximum;
    }

    QAccessible::Role role;
    std::string name;
    double current;
    double minimum;
    double maximum;
};

std::vector<BarCase> BarCases() {
    return {
        {"AtStart", {}, 0.0},
        {"AfterAChange", {42.0f}, 42.0},
        {"Full", {100.0f}, 100.0},
        {"BackToZero", {37.0f, 100.0f, 0.0f}, 0.0},
        // The control takes a float; nothing rounds it on the way to the reader.
        {"BetweenWholePercents", {12.5f}, 12.5},
    };
}

class BarAccessibilityTest : public AppGuiTest, public testing::WithParamInterface<BarCase> {};

// The range is the one the dialog's init data gives the control.
TEST_P(BarAccessibilityTest, TellsItsRoleNameValueAndRange) {
    std::optional<BarSeen> seen;
    script.OnDialog([&](CDialog& d) {
        CVelorin100Dlg& dlg = MainDialog(d);
        for (float value : GetParam().values)
            dlg.m_progress.SetValue(value);
        QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(AfxWidgetOf(dlg.m_progress.m_hWnd));
        d.EndDialog(IDCANCEL);
        ASSERT_NE(face, nullptr);
        QAccessibleValueInterface* value = face->valueInterface();
        ASSERT_NE(value, nullptr) << "no value interface";
        seen = BarSeen{face->role(), face->text(QAccessible::Name).toStdString(),
                       value->currentValue().toDouble(), value->minimumValue().toDouble(),
                       value->maximumValue().toDouble()};
    });
    RunApp();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen,
              (BarSeen{QAccessible::ProgressBar, "Progress", GetParam().expected, 0.0, 100.0}));
}

INSTANTIATE_TEST_SUITE_P(Values, BarAccessibilityTest, testing::ValuesIn(BarCases()),
                         [](const testing::TestParamInfo<BarCase>& row) { return row.param.name; });

// "Progress" only stands in for a label: a static text whose buddy the bar is names it, as one
// before it in a template would.
TEST_F(AccessibilityTest, BarTakesItsNameFromALabel) {
    std::string name;
    script.OnDialog([&](CDialog& d) {
        d.EndDialog(IDCANCEL);
        QWidget* bar = AfxWidgetOf(MainDialog(d).m_progress.m_hWnd);
        const std::vector<HWND> controls = WindowTable::Children(d.m_hWnd);
        ASSERT_EQ(controls.size(), 7u);
        auto* label = qobject_cast<QLabel*>(AfxWidgetOf(controls[2]));
        ASSERT_NE(label, nullptr);
        label->setBuddy(bar);
        name = QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name).toStdString();
    });
    RunApp();
    EXPECT_EQ(name, "mp3 file path.:");
}

} // namespace
