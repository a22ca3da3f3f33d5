/*
 * Checks CDialog's modal life against the fake window system. Each DoModal takes the next queued
 * modal step in order and runs it while the dialog is open. The step usually ends the dialog with
 * EndDialog. FormDialog counts Apply presses through its message map. Tests cover the return code
 * and window destruction, first focus, geometry in dialog units, icon statics, and failures that
 * show nothing and clean up. They also cover the Enter, Escape and Help keys, nested dialogs'
 * owner, centring and re-enabling, clearing the main window, and WM_SETICON.
 */
#include <ostream>
#include <string>
#include <vector>

#include "AfxTest.h"
#include "AfxTestResource.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// The form dialog with a handler for its default button that records each press.
class FormDialog : public CDialog {
public:
    explicit FormDialog(UINT nIDTemplate = IDD_FORM) : CDialog{nIDTemplate} {}

    // Incremented by OnApply on each press of IDC_APPLY.
    int applied{0};

protected:
    afx_msg void OnApply() { ++applied; }

    DECLARE_MESSAGE_MAP()
};

// Routes BN_CLICKED from IDC_APPLY to OnApply; clicks from other buttons fall to CDialog's
// handling.
BEGIN_MESSAGE_MAP(FormDialog, CDialog)
ON_BN_CLICKED(IDC_APPLY, &FormDialog::OnApply)
END_MESSAGE_MAP()

using DialogTest = AfxTest;

TEST_F(DialogTest, DoModalReturnsTheEndDialogCodeAndDestroysTheWindow) {
    FormDialog dialog;
    HWND during = nullptr;
    system.modalSteps.push_back([&](CDialog& d) {
        // Kept from inside the step, since after DoModal the window is destroyed.
        during = d.m_hWnd;
        d.EndDialog(42);
    });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    // The handle no longer maps to any object once the window is gone.
    EXPECT_EQ(CWnd::FromHandle(during), nullptr);
}

TEST_F(DialogTest, FocusGoesToTheFirstTabStop) {
    FormDialog dialog;
    HWND focused = nullptr;
    HWND edit = nullptr;
    system.modalSteps.push_back([&](CDialog& d) {
        focused = system.focus;
        edit = d.GetDlgItem(IDC_NAME)->m_hWnd;
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(focused, edit);
}

TEST_F(DialogTest, TemplateGeometryComesFromTheFontsDialogUnits) {
    FormDialog dialog;
    RECT client{};
    RECT apply{};
    system.modalSteps.push_back([&](CDialog& d) {
        d.GetClientRect(&client);
        apply = PeerOf<FakeControl>(d.GetDlgItem(IDC_APPLY)).Rect();
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // Traced: a template width of 200 units gives 200 * 6 / 4 = 300; a button 14 units high gives
    // 14 * 13 / 8 = 22.75, rounded to 23.
    EXPECT_EQ(system.fontsMeasured, (std::vector<std::string>{"MS Shell Dlg"}));
    // Base units 6 x 13: x * 6 / 4 and y * 13 / 8, each rounded.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 130);
    EXPECT_EQ(apply.left, 54);
    EXPECT_EQ(apply.top, 98);
    EXPECT_EQ(apply.right - apply.left, 75);
    EXPECT_EQ(apply.bottom - apply.top, 23);
}

TEST_F(DialogTest, IconStaticTakesTheIconAndTheSystemIconSize) {
    FormDialog dialog{IDD_ICON};
    ControlSetup icon;
    system.modalSteps.push_back([&](CDialog& d) {
        // Walks the dialog's children and keeps the creation request of the one made as a static
        // icon.
        for (HWND child : WindowTable::Children(d.m_hWnd)) {
            if (auto* control = WindowTable::FindPeer<FakeControl>(child);
                control && control->recipe.kind == ControlKind::StaticIcon)
                icon = control->recipe;
        }
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(icon.icon, system.LoadIcon(MAKEINTRESOURCE(IDR_MAINFRAME)));
    EXPECT_NE(icon.icon, nullptr);
    // The size comes from the system's icon size in both directions, not from the template.
    EXPECT_EQ(icon.rect.right - icon.rect.left, FakeWindowSystem::kIconSize);
    EXPECT_EQ(icon.rect.bottom - icon.rect.top, FakeWindowSystem::kIconSize);
}

struct FailureCase {
    const char* name;
    UINT templateId;
};

class DialogFailureTest : public AfxTest, public testing::WithParamInterface<FailureCase> {};

// For each failing template DoModal returns -1 before any step or modal loop runs, and leaves no
// window and no peers.
TEST_P(DialogFailureTest, DoModalFailsAtOnceWithNothingShown) {
    FormDialog dialog{GetParam().templateId};
    bool stepRan = false;
    system.modalSteps.push_back([&](CDialog&) { stepRan = true; });
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(stepRan);
    EXPECT_EQ(system.unscriptedModals, 0);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(system.livePeers, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DialogFailureTest,
                         testing::Values(FailureCase{"MissingTemplate", IDD_MISSING},
                                         FailureCase{"UnsupportedClass", IDD_UNSUPPORTED_CLASS},
                                         FailureCase{"UnknownControlClsid", IDD_UNKNOWN_CONTROL},
                                         FailureCase{"ControlRejectsItsState", IDD_REJECTED_STATE}),
                         RowName{});

TEST_F(DialogTest, ControlsMadeBeforeTheFailureAreDestroyed) {
    FormDialog dialog{IDD_UNKNOWN_CONTROL};
    EXPECT_EQ(dialog.DoModal(), -1);
    // The Cancel button came before the control that failed.
    EXPECT_EQ(system.controlsCreated, 1);
    // The one control made before the failure was destroyed again.
    EXPECT_EQ(system.livePeers, 0);
}

// One row: the template, which control gets focus first, the expected DoModal result and the
// expected press count.
struct EnterCase {
    const char* name;
    UINT templateId;
    int focusedId;  // 0: focus stays on the first tab stop
    INT_PTR result; // what DoModal returns after Enter
    int applied;
};

class EnterKeyTest : public AfxTest, public testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKeyTest, PressesTheFocusedPushButtonElseTheDefaultOne) {
    FormDialog dialog{GetParam().templateId};
    system.modalSteps.push_back([&](CDialog& d) {
        if (GetParam().focusedId != 0)
            d.GetDlgItem(GetParam().focusedId)->SetFocus();
        d.HandleDialogKey(DialogKey::Enter);
        // Ends the dialog with 0 only if Enter did not already end it.
        if (PeerOf<FakeDialog>(&d).running)
            d.EndDialog(0);
    });
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_EQ(dialog.applied, GetParam().applied);
}

// Traced: with IDCANCEL focused, Enter presses Cancel, so DoModal returns IDCANCEL and Apply stays
// 0; with the edit focused, the default Apply is pressed once and the step ends with 0.
INSTANTIATE_TEST_SUITE_P(
    Table, EnterKeyTest,
    testing::Values(EnterCase{"EditFocusedPressesDefault", IDD_FORM, 0, 0, 1},
                    EnterCase{"DefaultFocused", IDD_FORM, IDC_APPLY, 0, 1},
                    EnterCase{"OtherButtonFocused", IDD_FORM, IDCANCEL, IDCANCEL, 0},
                    // With no default push button, Enter is IDOK, which OnOK ends with.
                    EnterCase{"NoDefaultButtonMeansOk", IDD_NO_DEFAULT, 0, IDOK, 0},
                    EnterCase{"NoDefaultButtonFocusedButton", IDD_NO_DEFAULT, IDC_CLOSE, 0, 0}),
    RowName{});

TEST_F(DialogTest, EnterPressesNoDisabledDefaultButton) {
    FormDialog dialog;
    system.modalSteps.push_back([&](CDialog& d) {
        d.GetDlgItem(IDC_APPLY)->EnableWindow(FALSE);
        // The default button is disabled, so Enter must not press it and `applied` stays 0.
        d.HandleDialogKey(DialogKey::Enter);
        d.EndDialog(0);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.applied, 0);
}

TEST_F(DialogTest, EscapeCancels) {
    FormDialog dialog;
    // Escape alone ends the dialog with IDCANCEL; the step never calls EndDialog.
    system.modalSteps.push_back([](CDialog& d) { d.HandleDialogKey(DialogKey::Escape); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(system.modalsLeftOpen, 0);
}

TEST_F(DialogTest, HelpKeyRunsTheApplicationsHelpCommand) {
    FormDialog dialog;
    system.modalSteps.push_back([](CDialog& d) {
        // Reaches the application's help command, which shows the same warning as a missing help
        // file.
        d.HandleDialogKey(DialogKey::Help);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, "Failed to launch help.");
}

TEST_F(DialogTest, NestedDialogIsOwnedByTheMainWindowAndCentredOverIt) {
    FormDialog main;
    FormDialog inner;
    TheTestApp().m_pMainWnd = &main;
    bool ownerEnabledDuring = true;
    RECT innerRect{};
    RECT mainRect{};
    HWND innerOwner = nullptr;
    system.modalSteps.push_back([&](CDialog& d) {
        // The first step runs in `main`; the second step queued below is taken by `inner`'s
        // DoModal inside it.
        PeerOf<FakeDialog>(&d).Move(100, 50);
        mainRect = PeerOf<FakeDialog>(&d).GetWindowRect();
        inner.DoModal();
        d.EndDialog(IDOK);
    });
    system.modalSteps.push_back([&](CDialog& d) {
        ownerEnabledDuring = main.IsWindowEnabled() != FALSE;
        innerOwner = PeerOf<FakeDialog>(&d).recipe.owner;
        innerRect = PeerOf<FakeDialog>(&d).GetWindowRect();
        d.EndDialog(IDOK);
    });
    main.DoModal();
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_NE(innerOwner, nullptr);
    // Centres are compared as the integer half of each side sum.
    EXPECT_EQ((innerRect.left + innerRect.right) / 2, (mainRect.left + mainRect.right) / 2);
    EXPECT_EQ((innerRect.top + innerRect.bottom) / 2, (mainRect.top + mainRect.bottom) / 2);
}

TEST_F(DialogTest, OwnerIsEnabledAndActivatedAfterTheNestedDialog) {
    FormDialog main;
    FormDialog inner;
    TheTestApp().m_pMainWnd = &main;
    bool enabledAfter = false;
    bool activated = false;
    system.modalSteps.push_back([&](CDialog& d) {
        inner.DoModal();
        // Read after `inner` has ended, when the owner must be enabled and activated again.
        enabledAfter = d.IsWindowEnabled() != FALSE;
        activated = PeerOf<FakeDialog>(&d).activated;
        d.EndDialog(IDOK);
    });
    system.modalSteps.push_back([](CDialog& d) { d.EndDialog(IDOK); });
    main.DoModal();
    EXPECT_TRUE(enabledAfter);
    EXPECT_TRUE(activated);
}

TEST_F(DialogTest, NestedDialogOfAMinimisedOwnerIsCentredOnTheWorkArea) {
    FormDialog main;
    FormDialog inner;
    TheTestApp().m_pMainWnd = &main;
    RECT innerRect{};
    system.modalSteps.push_back([&](CDialog& d) {
        PeerOf<FakeDialog>(&d).Move(0, 0);
        // Once the owner is minimised, `inner` is centred on the work area instead of over it.
        d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        inner.DoModal();
        d.EndDialog(IDOK);
    });
    system.modalSteps.push_back([&](CDialog& d) {
        innerRect = PeerOf<FakeDialog>(&d).GetWindowRect();
        d.EndDialog(IDOK);
    });
    main.DoModal();
    const RECT work = FakeWindowSystem::kWorkArea;
    EXPECT_EQ((innerRect.left + innerRect.right) / 2, (work.left + work.right) / 2);
    EXPECT_EQ((innerRect.top + innerRect.bottom) / 2, (work.top + work.bottom) / 2);
}

TEST_F(DialogTest, MainWindowIsForgottenWhenItsWindowIsDestroyed) {
    FormDialog main;
    TheTestApp().m_pMainWnd = &main;
    CWnd* during = nullptr;
    system.modalSteps.push_back([&](CDialog& d) {
        during = AfxGetMainWnd();
        d.EndDialog(IDOK);
    });
    main.DoModal();
    EXPECT_EQ(during, &main);
    // Destroying the main window's window clears the app's main window, so it reads nullptr
    // afterwards.
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(DialogTest, SetIconGoesToTheWindowAndReturnsThePreviousIcon) {
    FormDialog dialog;
    const HICON icon = system.LoadIcon(MAKEINTRESOURCE(IDR_MAINFRAME));
    LRESULT first = -1;
    LRESULT second = -1;
    HICON big = nullptr;
    HICON small = nullptr;
    system.modalSteps.push_back([&](CDialog& d) {
        first = d.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        d.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        second = d.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        big = PeerOf<FakeDialog>(&d).bigIcon;
        small = PeerOf<FakeDialog>(&d).smallIcon;
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // The first WM_SETICON returns 0 as no big icon was set; the second returns the icon set by
    // the first; the small icon is kept apart.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(big, icon);
    EXPECT_EQ(small, icon);
}

} // namespace
