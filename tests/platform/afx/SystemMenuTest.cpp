/*
 * Checks a dialog's system menu through the fake system. MenuDialog adds a separator and an extra
 * item in OnInitDialog, and it records every system command before passing it to CDialog. Each
 * test queues a step that opens the menu. Entries in system.menuChoices are used one per opened
 * menu, while system.menusTracked keeps the items each menu showed. The tests then check the menu
 * contents, the commands sent, the minimise and move state, and reverting the menu. PaintingDialog
 * checks that a paint context erases the background and draws the icon on the same HDC, at a
 * centred position.
 */
#include <string>
#include <vector>

#include "AfxTest.h"
#include "AfxTestResource.h"

namespace {

// The ID used for the appended item, which the tests expect to arrive in OnSysCommand unchanged.
constexpr UINT IDM_EXTRA = 0x0010;

// Appends an item to its system menu and records the system commands it gets.
class MenuDialog : public CDialog {
public:
    explicit MenuDialog(UINT nIDTemplate = IDD_FORM) : CDialog{nIDTemplate} {}

    std::vector<UINT> commands;

protected:
    BOOL OnInitDialog() override {
        // The base class runs first, so the window and its system menu already exist when the
        // items are appended.
        CDialog::OnInitDialog();
        // GetSystemMenu(FALSE) returns the menu that is in use, and when it is null no item is
        // appended.
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, IDM_EXTRA, "&Extra...");
        }
        // Returning TRUE leaves the default focus handling in place.
        return TRUE;
    }
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
        commands.push_back(nID);
        // Passing the command on keeps the default behaviour, so SC_CLOSE still ends the dialog
        // and SC_MINIMIZE still minimises it.
        CDialog::OnSysCommand(nID, lParam);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuDialog, CDialog)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

struct ShownItem {
    std::string text;
    UINT id;
    bool enabled;
    bool operator==(const ShownItem&) const = default;
};

// Turns tracked menu items into comparable rows, and writes a separator as text "-" so that the
// expected tables can list it with id 0.
std::vector<ShownItem> Shown(const std::vector<CMenu::Item>& items) {
    std::vector<ShownItem> shown;
    for (const CMenu::Item& item : items)
        shown.push_back({item.separator ? "-" : item.text, item.id, item.enabled});
    return shown;
}

using SystemMenuTest = AfxTest;

TEST_F(SystemMenuTest, ShowsTheStandardEntriesThenTheAppendedOnes) {
    MenuDialog dialog;
    system.modalSteps.push_back([](CDialog& d) {
        // The dialog key opens the system menu. No choice is queued, so the menu closes without
        // sending a command.
        d.HandleDialogKey(DialogKey::SystemMenu);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    ASSERT_EQ(system.menusTracked.size(), 1u);
    // The window is not minimised, so Restore is shown but disabled, and the two appended items
    // come after Close.
    EXPECT_EQ(Shown(system.menusTracked[0]),
              (std::vector<ShownItem>{{"&Restore", SC_RESTORE, false},
                                      {"&Move", SC_MOVE, true},
                                      {"Mi&nimize", SC_MINIMIZE, true},
                                      {"-", 0, true},
                                      {"&Close\tAlt+F4", SC_CLOSE, true},
                                      {"-", 0, true},
                                      {"&Extra...", IDM_EXTRA, true}}));
}

TEST_F(SystemMenuTest, WithoutMinimizeBoxThereIsNoMinimizeOrRestore) {
    // With the IDD_NO_DEFAULT template, the menu has no Restore or Minimize entries, as the
    // expected list shows.
    MenuDialog dialog{IDD_NO_DEFAULT};
    system.modalSteps.push_back([](CDialog& d) {
        d.ShowSystemMenu(nullptr);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    ASSERT_EQ(system.menusTracked.size(), 1u);
    EXPECT_EQ(Shown(system.menusTracked[0]),
              (std::vector<ShownItem>{{"&Move", SC_MOVE, true},
                                      {"-", 0, true},
                                      {"&Close\tAlt+F4", SC_CLOSE, true},
                                      {"-", 0, true},
                                      {"&Extra...", IDM_EXTRA, true}}));
}

TEST_F(SystemMenuTest, ChoosingAnItemSendsItsSystemCommand) {
    MenuDialog dialog;
    // One choice is used for each menu that is shown, in this order.
    system.menuChoices = {IDM_EXTRA, SC_CLOSE};
    system.modalSteps.push_back([](CDialog& d) {
        d.ShowSystemMenu(nullptr);
        d.ShowSystemMenu(nullptr);
    });
    // Choosing SC_CLOSE ends the dialog with IDCANCEL, so this step has no EndDialog.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.commands, (std::vector<UINT>{IDM_EXTRA, SC_CLOSE}));
}

TEST_F(SystemMenuTest, DismissedMenuSendsNothing) {
    MenuDialog dialog;
    system.modalSteps.push_back([](CDialog& d) {
        d.ShowSystemMenu(nullptr);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(SystemMenuTest, MinimizeThenRestore) {
    MenuDialog dialog;
    // The first menu minimises the dialog and the second menu restores it.
    system.menuChoices = {SC_MINIMIZE, SC_RESTORE};
    std::vector<bool> iconic;
    system.modalSteps.push_back([&](CDialog& d) {
        d.ShowSystemMenu(nullptr);
        iconic.push_back(d.IsIconic() != FALSE);
        d.ShowSystemMenu(nullptr);
        iconic.push_back(d.IsIconic() != FALSE);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(iconic, (std::vector<bool>{true, false}));
    ASSERT_EQ(system.menusTracked.size(), 2u);
    // While minimised, Restore is offered and Move and Minimize are not.
    EXPECT_EQ(Shown(system.menusTracked[1])[0], (ShownItem{"&Restore", SC_RESTORE, true}));
    // Menu 1 is the menu shown while minimised: Restore is now enabled and Move is disabled.
    EXPECT_EQ(Shown(system.menusTracked[1])[1], (ShownItem{"&Move", SC_MOVE, false}));
}

TEST_F(SystemMenuTest, MoveStartsAMove) {
    MenuDialog dialog;
    system.menuChoices = {SC_MOVE};
    bool moving = false;
    system.modalSteps.push_back([&](CDialog& d) {
        d.ShowSystemMenu(nullptr);
        // The fake window sets its moving flag when SC_MOVE starts a move.
        moving = PeerOf<FakeDialog>(&d).moving;
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_TRUE(moving);
}

TEST_F(SystemMenuTest, RevertingDropsTheAppendedItems) {
    MenuDialog dialog;
    std::size_t before = 0;
    std::size_t after = 0;
    system.modalSteps.push_back([&](CDialog& d) {
        before = d.GetSystemMenu(FALSE)->Items().size();
        // GetSystemMenu(TRUE) puts back the standard menu and returns nullptr.
        EXPECT_EQ(d.GetSystemMenu(TRUE), nullptr);
        after = d.GetSystemMenu(FALSE)->Items().size();
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // Only the separator and the Extra item, which OnInitDialog added, are gone after reverting.
    EXPECT_EQ(before, after + 2);
}

// Paints its icon while minimised, as an application's OnPaint does.
class PaintingDialog : public CDialog {
public:
    PaintingDialog() : CDialog{IDD_FORM} {}

    HICON icon{nullptr};

protected:
    afx_msg void OnPaint() {
        CPaintDC dc{this};
        // The background is erased through the paint context's HDC, and the test checks that this
        // HDC is the one the icon is drawn on.
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect rect;
        GetClientRect(&rect);
        // Adding 1 before halving rounds the centre up. For example, (300 - 32 + 1) / 2 = 134 and
        // (130 - 32 + 1) / 2 = 49.
        dc.DrawIcon((rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2,
                    (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2, icon);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintingDialog, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(SystemMenuTest, PaintContextDrawsAndErasesOnTheWindowsContext) {
    PaintingDialog dialog;
    // The loaded handle is kept so the test can check that this same icon was drawn.
    dialog.icon = system.LoadIcon(MAKEINTRESOURCE(IDR_MAINFRAME));
    std::vector<HDC> erased;
    system.modalSteps.push_back([&](CDialog& d) {
        d.SendMessage(WM_PAINT);
        erased = PeerOf<FakeDialog>(&d).erased;
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    ASSERT_EQ(system.iconsDrawn.size(), 1u);
    ASSERT_EQ(erased.size(), 1u);
    // Erasing and drawing use the same HDC, which shows that both went through the paint context.
    EXPECT_EQ(erased[0], system.iconsDrawn[0].hdc);
    EXPECT_NE(erased[0], nullptr);
    // The fake's client area is 300 x 130.
    EXPECT_EQ(system.iconsDrawn[0].x, (300 - 32 + 1) / 2);
    EXPECT_EQ(system.iconsDrawn[0].y, (130 - 32 + 1) / 2);
    EXPECT_EQ(system.iconsDrawn[0].icon, dialog.icon);
}

} // namespace
