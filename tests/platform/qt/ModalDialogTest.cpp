/*
 * Drives ConverterDialog and IDD_BOX through their Qt widgets to check that they behave as Windows
 * dialogs do. The checks cover window flags and fixed size from the template, default and
 * read-only controls, initial focus, key handling, tab order and the system menu. They also cover
 * nested modal ownership and centring, static text prefixes, icon size, and failure on a bad or
 * missing template. Code in an OnDialog step runs while that dialog's modal loop is live, and
 * successive steps meet successive modals. ConverterDialog records the commands it handles as
 * strings in its events vector, which the tests compare.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <ostream>

#include "ConverterDialog.h"
#include "GuiTest.h"
#include "platform/comctl/ProgressBarWidget.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

using ModalDialogTest = GuiTest;

// The id of the control that has the focus, or 0.
int FocusedId() {
    // Waits until some widget has the focus, since under X the window is activated only after it
    // is shown; GetFocus then maps that widget back to a control.
    FocusWidget();
    CWnd* focus = CWnd::GetFocus();
    return focus ? focus->GetDlgCtrlID() : 0;
}

TEST_F(ModalDialogTest, RunsModallyWithTheTemplatesControls) {
    ConverterDialog dialog;
    script.OnDialog([](CDialog& d) {
        auto* window = WidgetOf<QDialog>(&d);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), window);
        EXPECT_EQ(window->windowTitle(), "Converter");
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        // WS_EX_APPWINDOW and WS_MINIMIZEBOX: a window of its own with a minimise button.
        EXPECT_EQ(window->windowType(), Qt::Window);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

        EXPECT_TRUE(WidgetOf<QPushButton>(d.GetDlgItem(IDC_ABOUT))->isDefault());
        EXPECT_FALSE(WidgetOf<QPushButton>(d.GetDlgItem(IDCANCEL))->isDefault());
        EXPECT_TRUE(WidgetOf<QLineEdit>(d.GetDlgItem(IDC_PATH))->isReadOnly());
        auto* progress =
            dynamic_cast<ProgressBarWidget*>(AfxWidgetOf(d.GetDlgItem(IDC_PROGRESS)->m_hWnd));
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        // Exactly one QLabel, carrying the template's static text.
        EXPECT_EQ(window->findChildren<QLabel*>().size(), 1);
        EXPECT_EQ(window->findChildren<QLabel*>()[0]->text(), "Path:");
        // OnInitDialog returned TRUE: the first tab stop has the focus.
        EXPECT_EQ(FocusedId(), IDC_ABOUT);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // After DoModal returns, the CWnd no longer holds a window handle.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

struct KeyCase {
    const char* name;
    int focusId;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    INT_PTR result;
    std::vector<std::string> events;
};

class DialogKeyTest : public GuiTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeyTest, KeyPressesWhatWindowsPresses) {
    ConverterDialog dialog;
    script.OnDialog([this](CDialog& d) {
        CWnd* target = d.GetDlgItem(GetParam().focusId);
        target->SetFocus();
        // The key goes straight to the target's widget, so each row tests the control given the
        // focus just before.
        QTest::keyClick(AfxWidgetOf(target->m_hWnd), GetParam().key, GetParam().modifiers);
        // Keys that end the dialog leave nothing to end. Otherwise EndDialog(0) closes it, which
        // is why rows whose key only runs a command expect 0, e.g. Space on IDC_CONVERT gives 0
        // and {"convert"}.
        if (d.m_hWnd != nullptr && WidgetOf<QDialog>(&d)->isVisible())
            d.EndDialog(0);
    });
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_EQ(dialog.events, GetParam().events);
}

// Enter and keypad Enter on the edit press the default button IDC_ABOUT. Enter on another button
// presses that button. Enter on Cancel and Escape both end the dialog with IDCANCEL and record no
// event.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeyTest,
    testing::Values(
        KeyCase{"EnterOnTheDefaultButton", IDC_ABOUT, Qt::Key_Return, {}, 0, {"about"}},
        KeyCase{"EnterOnTheEditPressesTheDefault", IDC_PATH, Qt::Key_Return, {}, 0, {"about"}},
        KeyCase{"KeypadEnterOnTheEdit", IDC_PATH, Qt::Key_Enter, Qt::KeypadModifier, 0, {"about"}},
        KeyCase{"EnterOnAnotherButtonPressesIt", IDC_OPEN, Qt::Key_Return, {}, 0, {"open"}},
        KeyCase{"EnterOnCancelEnds", IDCANCEL, Qt::Key_Return, {}, IDCANCEL, {}},
        KeyCase{"SpaceOnAButtonPressesIt", IDC_CONVERT, Qt::Key_Space, {}, 0, {"convert"}},
        KeyCase{"EscapeCancels", IDC_PATH, Qt::Key_Escape, {}, IDCANCEL, {}}),
    RowName{});

TEST_F(ModalDialogTest, MnemonicPressesItsButton) {
    ConverterDialog dialog;
    script.OnDialog([&](CDialog& d) {
        // Shortcuts reach only the active window, which under X is a moment after it is shown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf<QDialog>(&d)));
        QTest::keyClick(WidgetOf<QDialog>(&d), Qt::Key_C, Qt::AltModifier);
        // Qt animates a mnemonic's click before it reports it.
        QTRY_COMPARE(dialog.events, std::vector<std::string>{"convert"});
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // Still exactly one event after the loop ends: the animated click was reported once.
    EXPECT_EQ(dialog.events, std::vector<std::string>{"convert"});
}

TEST_F(ModalDialogTest, CloseBoxIsTheSystemCloseCommand) {
    ConverterDialog dialog;
    // Closing the Qt window, as the close box does, arrives as the SC_CLOSE system command and
    // ends the dialog with IDCANCEL.
    script.OnDialog([](CDialog& d) { WidgetOf<QDialog>(&d)->close(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.events, std::vector<std::string>{"sys " + std::to_string(SC_CLOSE)});
}

TEST_F(ModalDialogTest, TabOrderIsTheItemOrder) {
    ConverterDialog dialog;
    std::vector<int> order;
    script.OnDialog([&](CDialog& d) {
        // Six presses visit the five tab stops and come back to IDC_ABOUT, which shows that the
        // order wraps.
        for (int i = 0; i < 6; ++i) {
            order.push_back(FocusedId());
            QTest::keyClick(FocusWidget(), Qt::Key_Tab);
        }
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // The static and the progress control are no tab stops.
    EXPECT_EQ(order,
              (std::vector<int>{IDC_ABOUT, IDCANCEL, IDC_PATH, IDC_OPEN, IDC_CONVERT, IDC_ABOUT}));
}

TEST_F(ModalDialogTest, AltSpaceShowsTheSystemMenuWhoseItemsAreSystemCommands) {
    ConverterDialog dialog;
    MenuRecord shown;
    HWND dialogHwnd = nullptr;
    script
        .OnDialog([&](CDialog& d) {
            dialogHwnd = d.m_hWnd;
            // Alt+Space opens the system menu. The menu step answers IDM_EXTRA, which the dialog
            // records as "extra" after its own step has already asked it to end.
            QTest::keyClick(FocusWidget(), Qt::Key_Space, Qt::AltModifier);
            d.EndDialog(IDOK);
        })
        .OnMenu([&](const MenuRecord& menu) {
            shown = menu;
            return ConverterDialog::IDM_EXTRA;
        });
    dialog.DoModal();
    EXPECT_EQ(dialog.events, std::vector<std::string>{"extra"});
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    for (const CMenu::Item& item : shown.items) {
        texts.push_back(item.separator ? "-" : item.text);
        enabled.push_back(item.enabled);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"&Restore", "&Move", "Mi&nimize", "-",
                                               "&Close\tAlt+F4", "-", "&Extra..."}));
    // Only Restore is disabled while the dialog is shown normally; separators report enabled.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, true, true, true, true}));
    EXPECT_EQ(shown.window, dialogHwnd);
}

TEST_F(ModalDialogTest, SystemMenuMinimizesAndRestores) {
    ConverterDialog dialog;
    bool minimized = false;
    bool restored = false;
    script
        .OnDialog([&](CDialog& d) {
            // The menu step returns SC_MINIMIZE and the command is carried out before
            // ShowSystemMenu returns, so the very next line sees the window minimised.
            d.ShowSystemMenu(nullptr);
            minimized = WidgetOf<QDialog>(&d)->isMinimized() && d.IsIconic();
            // SendMessage carries out SC_RESTORE at once, without running the event loop.
            d.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            restored = !WidgetOf<QDialog>(&d)->isMinimized();
            d.EndDialog(IDOK);
        })
        .OnMenu([](const MenuRecord&) { return UINT{SC_MINIMIZE}; });
    dialog.DoModal();
    EXPECT_TRUE(minimized);
    EXPECT_TRUE(restored);
}

void RightClick(QWidget* widget, QPoint at) {
    // A mouse-reason context menu event, as a right click produces, with the point given both
    // local and global.
    QContextMenuEvent event{QContextMenuEvent::Mouse, at, widget->mapToGlobal(at)};
    QApplication::sendEvent(widget, &event);
}

TEST_F(ModalDialogTest, RightClickOnTheBackgroundOrAStaticShowsTheSystemMenu) {
    ConverterDialog dialog;
    int menus = 0;
    // One menu step for each of the two right clicks that should bring a menu. A third menu, from
    // the button, would be unscripted and fail the test.
    script
        .OnDialog([](CDialog& d) {
            RightClick(WidgetOf<QDialog>(&d), QPoint{2, 2});
            RightClick(WidgetOf<QDialog>(&d)->findChild<QLabel*>(), QPoint{1, 1});
            // A button keeps its right click: no menu, which the script would call unscripted.
            RightClick(AfxWidgetOf(d.GetDlgItem(IDC_OPEN)->m_hWnd), QPoint{3, 3});
            d.EndDialog(IDOK);
        })
        .OnMenu([&](const MenuRecord&) {
            ++menus;
            return UINT{0};
        })
        .OnMenu([&](const MenuRecord&) {
            ++menus;
            return UINT{0};
        });
    dialog.DoModal();
    EXPECT_EQ(menus, 2);
    EXPECT_TRUE(dialog.events.empty());
}

TEST_F(ModalDialogTest, NestedBoxIsOwnedByTheMainWindowCentredOverItAndBlocksIt) {
    ConverterDialog main;
    AfxGetApp()->m_pMainWnd = &main;
    script
        .OnDialog([&](CDialog& d) {
            // Moving the main dialog first means the box can only be centred if it follows where
            // its owner actually is.
            WidgetOf<QDialog>(&d)->move(150, 100);
            CDialog box{IDD_BOX};
            EXPECT_EQ(box.DoModal(), IDOK);
            EXPECT_TRUE(d.IsWindowEnabled());
            d.EndDialog(IDCANCEL);
        })
        .OnDialog([&](CDialog& box) {
            auto* window = WidgetOf<QDialog>(&box);
            auto* owner = WidgetOf<QDialog>(&main);
            EXPECT_EQ(window->parentWidget(), owner);
            EXPECT_EQ(window->windowType(), Qt::Dialog);
            EXPECT_EQ(QApplication::activeModalWidget(), window);
            EXPECT_FALSE(main.IsWindowEnabled());
            // Centres are compared within one pixel, allowing for halving an odd difference in
            // sizes.
            EXPECT_NEAR(window->frameGeometry().center().x(), owner->frameGeometry().center().x(),
                        1);
            EXPECT_NEAR(window->frameGeometry().center().y(), owner->frameGeometry().center().y(),
                        1);
            // OK is the box's default button: Enter ends it.
            QTest::keyClick(window, Qt::Key_Return);
        });
    EXPECT_EQ(main.DoModal(), IDCANCEL);
    // Ending the main dialog's modal loop leaves m_pMainWnd cleared.
    EXPECT_EQ(AfxGetApp()->m_pMainWnd, nullptr);
}

TEST_F(ModalDialogTest, StaticsShowPrefixesAsWindowsDoesAndIconsAtTheSystemSize) {
    CDialog box{IDD_BOX};
    script.OnDialog([](CDialog& d) {
        // With the no-prefix style, && is shown as is. With prefixes, && becomes & and the lone &
        // before Jerry marks a mnemonic and vanishes. GetWindowText still returns the template's
        // text, "Tom && &Jerry".
        EXPECT_EQ(WidgetOf<QLabel>(d.GetDlgItem(IDC_NOPREFIX))->text(), "Tom && Jerry");
        EXPECT_EQ(WidgetOf<QLabel>(d.GetDlgItem(IDC_PREFIXED))->text(), "Tom & Jerry");
        CString text;
        d.GetDlgItem(IDC_PREFIXED)->GetWindowText(text);
        EXPECT_STREQ(text, "Tom && &Jerry");
        const QLabel* icon = nullptr;
        // The icon static is the one label whose pixmap is set; both its pixmap and the label must
        // measure SM_CXICON on each side.
        for (const QLabel* label : WidgetOf<QDialog>(&d)->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                icon = label;
        }
        ASSERT_NE(icon, nullptr);
        const int size = GetSystemMetrics(SM_CXICON);
        EXPECT_EQ(icon->pixmap().size(), QSize(size, size));
        EXPECT_EQ(icon->size(), QSize(size, size));
        d.EndDialog(IDOK);
    });
    box.DoModal();
}

TEST_F(ModalDialogTest, UnknownControlFailsTheDialogWithNothingShown) {
    CDialog dialog{IDD_UNKNOWN_CONTROL};
    // No step: a dialog shown would be an unscripted modal.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}

TEST_F(ModalDialogTest, MissingTemplateFailsAtOnce) {
    CDialog dialog{IDD_MISSING};
    EXPECT_EQ(dialog.DoModal(), -1);
}

} // namespace
