#include <functional>
#include <ostream>
#include <stdexcept>

#include "AfxTest.h"
#include "AfxTestResource.h"
#include "platform/afx/ShellApi.h"
#include "platform/afx/WindowEvents.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

constexpr const char* kFailureText = "Internal application error.";

// Every handler the platform's events reach throws; the paint handler throws what is no
// std::exception, which must be stopped as well.
class ThrowingDialog : public CDialog {
public:
    ThrowingDialog() : CDialog{IDD_FORM} {}

protected:
    afx_msg void OnApply() { throw std::runtime_error{"apply"}; }
    afx_msg void OnSysCommand(UINT, LPARAM) { throw std::runtime_error{"system command"}; }
    afx_msg void OnPaint() { throw 42; }
    afx_msg void OnDropFiles(HDROP hDrop) {
        DragFinish(hDrop);
        throw std::runtime_error{"drop"};
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThrowingDialog, CDialog)
ON_BN_CLICKED(IDC_APPLY, &ThrowingDialog::OnApply)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_DROPFILES()
END_MESSAGE_MAP()

struct EventCase {
    const char* name;
    // Raises the event on the running dialog.
    std::function<void(FakeWindowSystem&, CDialog&)> raise;
};

class EventBarrierTest : public AfxTest, public testing::WithParamInterface<EventCase> {};

TEST_P(EventBarrierTest, ThrowingHandlerShowsTheFailureBoxAndTheDialogRunsOn) {
    ThrowingDialog dialog;
    std::size_t boxesAfterEvent = 0;
    bool runningAfterEvent = false;
    system.modalSteps.push_back([&](CDialog& d) {
        GetParam().raise(system, d);
        boxesAfterEvent = system.messageBoxes.size();
        runningAfterEvent = PeerOf<FakeDialog>(&d).running;
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(boxesAfterEvent, 1u);
    EXPECT_TRUE(runningAfterEvent);
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, kFailureText);
    EXPECT_EQ(system.messageBoxes[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(system.messageBoxes[0].caption, kAppName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventBarrierTest,
    testing::Values(
        EventCase{"ButtonClick",
                  [](FakeWindowSystem&, CDialog& d) {
                      AfxOnButtonClicked(d.GetDlgItem(IDC_APPLY)->m_hWnd);
                  }},
        // Enter presses the default button, Apply.
        EventCase{"EnterKey", [](FakeWindowSystem&,
                                 CDialog& d) { AfxOnDialogKey(d.m_hWnd, DialogKey::Enter); }},
        EventCase{"SystemMenuChoice",
                  [](FakeWindowSystem& system, CDialog& d) {
                      system.menuChoices.push_back(SC_MINIMIZE);
                      AfxOnBackgroundContextClick(d.m_hWnd, {10, 10});
                  }},
        EventCase{"CloseBox", [](FakeWindowSystem&, CDialog& d) { AfxOnCloseBox(d.m_hWnd); }},
        EventCase{"Paint", [](FakeWindowSystem&, CDialog& d) { AfxOnPaint(d.m_hWnd); }},
        EventCase{"DropFiles",
                  [](FakeWindowSystem&, CDialog& d) { AfxOnDropFiles(d.m_hWnd, {"/tmp/a.mp3"}); }}),
    RowName{});

struct ModalCase {
    const char* name;
    bool throwInInit;
};

// A dialog whose initialisation throws, or whose modal loop does.
class FailingDialog : public CDialog {
public:
    explicit FailingDialog(bool throwInInit, CWnd* parent = nullptr)
        : CDialog{IDD_FORM, parent}, m_throwInInit{throwInInit} {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (m_throwInInit)
            throw std::runtime_error{"init"};
        return TRUE;
    }

private:
    bool m_throwInInit;
};

class ModalBarrierTest : public AfxTest, public testing::WithParamInterface<ModalCase> {
protected:
    void ScriptThrowingLoopIfAsked() {
        if (!GetParam().throwInInit)
            system.modalSteps.push_back([](CDialog&) { throw std::runtime_error{"loop"}; });
    }
};

TEST_P(ModalBarrierTest, DoModalFailsWithTheFailureBoxAndLeavesNothingBehind) {
    FailingDialog dialog{GetParam().throwInInit};
    ScriptThrowingLoopIfAsked();
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(system.livePeers, 0);
    EXPECT_EQ(CDialog::GetTopModal(), nullptr);
    EXPECT_EQ(system.unscriptedModals, 0);
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, kFailureText);
    EXPECT_EQ(system.messageBoxes[0].owner, nullptr);
}

TEST_P(ModalBarrierTest, OwnerRunsOnEnabledWithTheBoxOverIt) {
    CDialog main{IDD_NO_DEFAULT};
    INT_PTR innerResult = 0;
    bool ownerEnabled = false;
    CDialog* topAfterInner = nullptr;
    HWND mainHwnd = nullptr;
    system.modalSteps.push_back([&](CDialog& d) {
        mainHwnd = d.m_hWnd;
        FailingDialog inner{GetParam().throwInInit, &d};
        ScriptThrowingLoopIfAsked();
        innerResult = inner.DoModal();
        ownerEnabled = d.IsWindowEnabled() != FALSE;
        topAfterInner = CDialog::GetTopModal();
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(main.DoModal(), IDOK);
    EXPECT_EQ(innerResult, -1);
    EXPECT_TRUE(ownerEnabled);
    EXPECT_EQ(topAfterInner, &main);
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, kFailureText);
    EXPECT_EQ(system.messageBoxes[0].owner, mainHwnd);
}

INSTANTIATE_TEST_SUITE_P(Table, ModalBarrierTest,
                         testing::Values(ModalCase{"InOnInitDialog", true},
                                         ModalCase{"InTheModalLoop", false}),
                         RowName{});

} // namespace
