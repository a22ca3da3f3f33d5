/*
 * Checks that an exception thrown by a dialog's event handler or during DoModal is stopped at the
 * framework's barrier and not let through. For each event or failure point, the tests script a
 * modal step on the fake window system, raise the event, and capture standard error. They then
 * check that exactly one error box with kFailureText was shown and what was printed. Event
 * failures must leave the dialog running until the step ends it with IDOK. Modal failures must
 * make DoModal return -1, leave no peers, no window handle and no top modal behind, and keep any
 * owner enabled.
 */
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "AfxTest.h"
#include "AfxTestResource.h"
#include "platform/afx/ShellApi.h"
#include "platform/afx/WindowEvents.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// The exact text of the error box that every stopped exception must produce, whatever was thrown.
constexpr const char* kFailureText = "Internal application error.";
// What the barrier prints for an exception that is no std::exception.
constexpr const char* kUnknownLine = "afx-tests: an exception of unknown type\n";

// Every handler the platform's events reach throws; the paint handler throws what is no
// std::exception, which must be stopped as well.
class ThrowingDialog : public CDialog {
public:
    ThrowingDialog() : CDialog{IDD_FORM} {}

protected:
    afx_msg void OnApply() { throw std::runtime_error{"apply"}; }
    afx_msg void OnSysCommand(UINT, LPARAM) { throw std::runtime_error{"system command"}; }
    afx_msg void OnPaint() { throw 42; }
    // DragFinish comes before the throw because the throw skips everything after it, and the drop
    // handle would otherwise never be released.
    afx_msg void OnDropFiles(HDROP hDrop) {
        DragFinish(hDrop);
        throw std::runtime_error{"drop"};
    }

    DECLARE_MESSAGE_MAP()
};

// Routes the Apply click, system commands, paint and dropped files to the throwing handlers above,
// so each EventCase reaches one of them.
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
    // All that standard error holds afterwards.
    const char* stderrText;
};

class EventBarrierTest : public AfxTest, public testing::WithParamInterface<EventCase> {};

// The step runs inside DoModal's modal loop. Box count and running state are taken right after the
// event, before EndDialog, so they show the barrier kept the loop alive. EndDialog(IDOK) is what
// lets DoModal return IDOK; without it FakeDialog would count the dialog in modalsLeftOpen.
TEST_P(EventBarrierTest, ThrowingHandlerShowsTheFailureBoxAndTheDialogRunsOn) {
    ThrowingDialog dialog;
    std::size_t boxesAfterEvent = 0;
    bool runningAfterEvent = false;
    std::string printed;
    system.modalSteps.push_back([&](CDialog& d) {
        // Capture covers only the raised event, so printed holds just the barrier's line for this
        // case.
        testing::internal::CaptureStderr();
        GetParam().raise(system, d);
        printed = testing::internal::GetCapturedStderr();
        boxesAfterEvent = system.messageBoxes.size();
        runningAfterEvent = PeerOf<FakeDialog>(&d).running;
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(boxesAfterEvent, 1u);
    EXPECT_TRUE(runningAfterEvent);
    // ASSERT, not EXPECT, so the [0] reads below are only reached when exactly one box exists.
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, kFailureText);
    EXPECT_EQ(system.messageBoxes[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(system.messageBoxes[0].caption, kAppName);
    EXPECT_EQ(printed, GetParam().stderrText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventBarrierTest,
    testing::Values(
        EventCase{"ButtonClick",
                  [](FakeWindowSystem&, CDialog& d) {
                      AfxOnButtonClicked(d.GetDlgItem(IDC_APPLY)->m_hWnd);
                  },
                  "afx-tests: apply\n"},
        // Enter presses the default button, Apply.
        EventCase{"EnterKey",
                  [](FakeWindowSystem&, CDialog& d) { AfxOnDialogKey(d.m_hWnd, DialogKey::Enter); },
                  "afx-tests: apply\n"},
        EventCase{"SystemMenuChoice",
                  [](FakeWindowSystem& system, CDialog& d) {
                      // FakeDialog::TrackMenu pops this choice, so the context menu opened by the
                      // click answers SC_MINIMIZE, which the expected text shows reaching
                      // OnSysCommand.
                      system.menuChoices.push_back(SC_MINIMIZE);
                      AfxOnBackgroundContextClick(d.m_hWnd, {10, 10});
                  },
                  "afx-tests: system command\n"},
        EventCase{"CloseBox", [](FakeWindowSystem&, CDialog& d) { AfxOnCloseBox(d.m_hWnd); },
                  "afx-tests: system command\n"},
        EventCase{"Paint", [](FakeWindowSystem&, CDialog& d) { AfxOnPaint(d.m_hWnd); },
                  kUnknownLine},
        EventCase{"DropFiles",
                  [](FakeWindowSystem&, CDialog& d) { AfxOnDropFiles(d.m_hWnd, {"/tmp/a.mp3"}); },
                  "afx-tests: drop\n"}),
    RowName{});

// throwInInit chooses where raise runs: true runs it in OnInitDialog, false runs it from a
// scripted modal step.
struct ModalCase {
    const char* name;
    bool throwInInit;
    // Throws what the case throws.
    void (*raise)();
    // All that standard error holds afterwards.
    const char* stderrText;
};

// A dialog whose initialisation throws, or whose modal loop does.
class FailingDialog : public CDialog {
public:
    // Keeps a reference to the case, so the case must outlive the dialog; GetParam's row lives for
    // the whole test.
    explicit FailingDialog(const ModalCase& failure, CWnd* parent = nullptr)
        : CDialog{IDD_FORM, parent}, m_failure{failure} {}

    BOOL OnInitDialog() override {
        // The base initialisation runs first, so the throw comes from a dialog that is already set
        // up.
        CDialog::OnInitDialog();
        if (m_failure.throwInInit)
            m_failure.raise();
        return TRUE;
    }

private:
    const ModalCase& m_failure;
};

class ModalBarrierTest : public AfxTest, public testing::WithParamInterface<ModalCase> {
protected:
    // Only the loop cases get a step. When initialisation throws, the loop must never be reached,
    // so no step is pushed, and unscriptedModals staying 0 proves RunModalLoop did not run.
    void ScriptThrowingLoopIfAsked() {
        if (!GetParam().throwInInit)
            system.modalSteps.push_back([](CDialog&) { GetParam().raise(); });
    }
};

TEST_P(ModalBarrierTest, DoModalFailsWithTheFailureBoxAndLeavesNothingBehind) {
    FailingDialog dialog{GetParam()};
    ScriptThrowingLoopIfAsked();
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().stderrText);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    // livePeers goes up in each fake peer's constructor and down in its destructor, so 0 means
    // every window made for the dialog was destroyed.
    EXPECT_EQ(system.livePeers, 0);
    EXPECT_EQ(CDialog::GetTopModal(), nullptr);
    EXPECT_EQ(system.unscriptedModals, 0);
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, kFailureText);
    // With no other window up, the error box has no owner.
    EXPECT_EQ(system.messageBoxes[0].owner, nullptr);
}

// The inner dialog is built and run inside main's step. RunModalLoop pops a step before calling
// it, so the step that ScriptThrowingLoopIfAsked pushes here is the next one taken, by the inner
// dialog's loop.
TEST_P(ModalBarrierTest, OwnerRunsOnEnabledWithTheBoxOverIt) {
    CDialog main{IDD_NO_DEFAULT};
    INT_PTR innerResult = 0;
    bool ownerEnabled = false;
    CDialog* topAfterInner = nullptr;
    HWND mainHwnd = nullptr;
    std::string printed;
    system.modalSteps.push_back([&](CDialog& d) {
        mainHwnd = d.m_hWnd;
        FailingDialog inner{GetParam(), &d};
        ScriptThrowingLoopIfAsked();
        testing::internal::CaptureStderr();
        innerResult = inner.DoModal();
        printed = testing::internal::GetCapturedStderr();
        // A failed inner DoModal must re-enable its owner, and CDialog::GetTopModal must point
        // back to main.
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
    // The box is owned by the dialog that was running when the inner one failed.
    EXPECT_EQ(system.messageBoxes[0].owner, mainHwnd);
    EXPECT_EQ(printed, GetParam().stderrText);
}

// Four rows: each failure point, in OnInitDialog or in the loop, with a std::exception and with a
// thrown int.
INSTANTIATE_TEST_SUITE_P(
    Table, ModalBarrierTest,
    testing::Values(ModalCase{"InOnInitDialog", true, [] { throw std::runtime_error{"init"}; },
                              "afx-tests: init\n"},
                    ModalCase{"InTheModalLoop", false, [] { throw std::runtime_error{"loop"}; },
                              "afx-tests: loop\n"},
                    ModalCase{"OfUnknownTypeInOnInitDialog", true, [] { throw 42; }, kUnknownLine},
                    ModalCase{"OfUnknownTypeInTheModalLoop", false, [] { throw 42; },
                              kUnknownLine}),
    RowName{});

} // namespace
