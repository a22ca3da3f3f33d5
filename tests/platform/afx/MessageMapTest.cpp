/*
 * Checks how message maps route messages for a dialog with two levels of handlers over CDialog.
 * Each test uses RunWith or system.modalSteps to queue a step, and the fake system runs that step
 * while DoModal is running. The step sends messages to the live dialog. The tests then read the
 * handler names that the handlers appended to calls, or check the modal result, the iconic state
 * and the message boxes. Together they cover lookup in the derived map first, then BaseDialog's
 * map, then CDialog's map, then TestApp's map.
 */
#include <functional>
#include <string>
#include <vector>

#include "AfxTest.h"
#include "AfxTestResource.h"

namespace {

// Two levels of handlers over CDialog: the derived class maps IDC_APPLY and WM_PAINT again,
// and leaves WM_SYSCOMMAND and IDC_CLOSE to its base.
class BaseDialog : public CDialog {
public:
    BaseDialog() : CDialog{IDD_FORM} {}

    // Each handler appends one entry here, so the order of the entries is the order in which the
    // handlers ran.
    std::vector<std::string> calls;

protected:
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
        calls.push_back("base sys " + std::to_string(nID));
        // Passing the command on lets CDialog's default handling still act, for example minimising
        // or closing the dialog.
        CDialog::OnSysCommand(nID, lParam);
    }
    afx_msg void OnApply() { calls.push_back("base apply"); }
    afx_msg void OnClose() { calls.push_back("base close"); }
    afx_msg void OnPaint() { calls.push_back("base paint"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseDialog, CDialog)
ON_WM_SYSCOMMAND()
ON_BN_CLICKED(IDC_APPLY, &BaseDialog::OnApply)
ON_COMMAND(IDC_CLOSE, &BaseDialog::OnClose)
ON_WM_PAINT()
END_MESSAGE_MAP()

class DerivedDialog : public BaseDialog {
protected:
    afx_msg void OnApplyDerived() { calls.push_back("derived apply"); }
    afx_msg void OnPaint() { calls.push_back("derived paint"); }
    afx_msg HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(0x1234); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedDialog, BaseDialog)
ON_BN_CLICKED(IDC_APPLY, &DerivedDialog::OnApplyDerived)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

WPARAM Command(int id, int code) {
    // Puts the control ID in the low word and the notification code in the high word, for example
    // Command(7, 5) gives 7 | (5 << 16) = 0x50007.
    return static_cast<WORD>(id) | (static_cast<WPARAM>(code) << 16);
}

class MessageMapTest : public AfxTest {
protected:
    // Sends the messages to a running DerivedDialog and closes it.
    INT_PTR RunWith(std::function<void(DerivedDialog&)> send) {
        // The step captures send by reference, so it must run inside the DoModal call below,
        // before RunWith returns.
        system.modalSteps.push_back([&](CDialog& running) {
            auto& derived = dynamic_cast<DerivedDialog&>(running);
            send(derived);
            // A message may already have ended the dialog, so EndDialog is called only if the
            // dialog is still running.
            if (PeerOf<FakeDialog>(&derived).running)
                derived.EndDialog(IDOK);
        });
        return dialog.DoModal();
    }

    DerivedDialog dialog;
};

TEST_F(MessageMapTest, DerivedHandlerHidesTheBaseOne) {
    RunWith([](DerivedDialog& d) { d.SendMessage(WM_COMMAND, Command(IDC_APPLY, BN_CLICKED)); });
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"derived apply"}));
}

TEST_F(MessageMapTest, MessagesTheDerivedClassDoesNotMapReachTheBase) {
    RunWith([](DerivedDialog& d) {
        // Code 0 is what an ON_COMMAND entry matches, and DerivedDialog has no entry for
        // IDC_CLOSE, so BaseDialog's entry handles it.
        d.SendMessage(WM_COMMAND, Command(IDC_CLOSE, 0));
        // std::to_string prints the ID in decimal, so 0x0020 is recorded as "base sys 32".
        d.SendMessage(WM_SYSCOMMAND, 0x0020, 0);
    });
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"base close", "base sys 32"}));
}

TEST_F(MessageMapTest, HandlersReturnTheirResult) {
    LRESULT result = 0;
    // The HCURSOR returned by OnQueryDragIcon comes back as the LRESULT of SendMessage.
    RunWith([&](DerivedDialog& d) { result = d.SendMessage(WM_QUERYDRAGICON); });
    EXPECT_EQ(result, 0x1234);
}

TEST_F(MessageMapTest, ANotificationCodeMustMatchTheEntry) {
    // 5 is no BN_CLICKED: no entry takes it and the default does nothing.
    RunWith([](DerivedDialog& d) { d.SendMessage(WM_COMMAND, Command(IDC_APPLY, 5)); });
    EXPECT_TRUE(dialog.calls.empty());
}

TEST_F(MessageMapTest, BaseSystemCommandFallsThroughToTheDefaultHandling) {
    bool iconic = false;
    RunWith([&](DerivedDialog& d) {
        d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // The dialog is minimised only if BaseDialog's handler passed SC_MINIMIZE on to
        // CDialog::OnSysCommand.
        iconic = d.IsIconic() != FALSE;
    });
    EXPECT_TRUE(iconic);
}

TEST_F(MessageMapTest, CancelCommandReachesCDialogsMap) {
    system.modalSteps.push_back(
        [](CDialog& d) { d.SendMessage(WM_COMMAND, Command(IDCANCEL, BN_CLICKED)); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.calls.empty());
    // This shows that the modal loop that DoModal entered was closed.
    EXPECT_EQ(system.modalsLeftOpen, 0);
}

TEST_F(MessageMapTest, SystemCloseBecomesCancelThroughTheDefaultHandling) {
    system.modalSteps.push_back([](CDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // BaseDialog's handler records SC_CLOSE before CDialog's default handling turns it into
    // IDCANCEL.
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"base sys " + std::to_string(SC_CLOSE)}));
}

TEST_F(MessageMapTest, CommandsNoWindowTakesGoToTheApplication) {
    // No map in the dialog chain handles ID_HELP, so TestApp's entry runs CWinApp::OnHelp, and the
    // failure shows up as a message box.
    RunWith([](DerivedDialog& d) { d.SendMessage(WM_COMMAND, Command(ID_HELP, 0)); });
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, "Failed to launch help.");
    EXPECT_EQ(system.messageBoxes[0].caption, kAppName);
}

} // namespace
