/*
 * Checks DDX_Text, DDV_MaxChars and DDX_Control through a dialog that the fake system runs.
 * ExchangeDialog reads the IDC_NAME text, limits it to 256 bytes and then attaches the IDC_GAUGE
 * wrapper. SaveText queues one modal step that types text, saves with UpdateData(TRUE), records
 * the edit's selection and focus, and ends the dialog. Fixture fields keep that state after
 * DoModal returns. Tests cover the byte count of the limit, the warning box and its owner, loading
 * the text and the edit limit, attaching the control once, and a failed check stopping the rest of
 * the exchange.
 */
#include <ostream>
#include <string>

#include "AfxTest.h"
#include "AfxTestResource.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// The exchange an application's dialog does: a text with a limit of 256 bytes, then a control
// wrapper.
class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog{IDD_FORM} {}

    CString m_name;
    CWnd m_gauge;

protected:
    // Order matters: DDV_MaxChars checks the value DDX_Text just read, and a failure ends the
    // exchange before DDX_Control runs.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 256);
        DDX_Control(pDX, IDC_GAUGE, m_gauge);
    }
};

// Joins `count` copies of `unit`; a count of 0 gives "".
std::string Repeat(const std::string& unit, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

class DataExchangeTest : public AfxTest {
protected:
    // Types `text` into the running dialog's edit and saves.
    BOOL SaveText(const std::string& text) {
        BOOL saved = FALSE;
        // Capturing by reference holds because DoModal runs this step before SaveText returns.
        system.modalSteps.push_back([&](CDialog& d) {
            d.GetDlgItem(IDC_NAME)->SetWindowText(text.c_str());
            saved = d.UpdateData(TRUE);
            edit = &PeerOf<FakeEdit>(d.GetDlgItem(IDC_NAME));
            // Read while the dialog still runs, since its controls are gone once DoModal returns.
            editAllSelected = edit->allSelected;
            editFocused = system.focus == d.GetDlgItem(IDC_NAME)->m_hWnd;
            d.EndDialog(IDOK);
        });
        dialog.DoModal();
        return saved;
    }

    ExchangeDialog dialog;
    FakeEdit* edit{nullptr};
    bool editAllSelected{false};
    bool editFocused{false};
};

struct LengthCase {
    const char* name;
    std::string text;
    bool accepted;
};

class MaxCharsTest : public DataExchangeTest, public testing::WithParamInterface<LengthCase> {};

// A text is accepted only when its byte length is at most 256; each rejection shows exactly one
// message box.
TEST_P(MaxCharsTest, CountsBytes) {
    EXPECT_EQ(SaveText(GetParam().text), GetParam().accepted);
    EXPECT_EQ(system.messageBoxes.size(), GetParam().accepted ? 0u : 1u);
    // The member holds the whole text either way.
    EXPECT_EQ(std::string{dialog.m_name}, GetParam().text);
}

// Traced: 129 two-byte units are 258 bytes, rejected; 64 four-byte units are 256, accepted; 128
// two-byte units plus "x" are 257, rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, MaxCharsTest,
    testing::Values(LengthCase{"Ascii256", Repeat("a", 256), true},
                    LengthCase{"Ascii257", Repeat("a", 257), false},
                    LengthCase{"TwoByte128Is256Bytes", Repeat("\xc3\xa9", 128), true},
                    LengthCase{"TwoByte129Is258Bytes", Repeat("\xc3\xa9", 129), false},
                    LengthCase{"FourByte64Is256Bytes", Repeat("\xf0\x9d\x84\x9e", 64), true},
                    LengthCase{"OneMoreByteAfterMultibyte", Repeat("\xc3\xa9", 128) + "x", false},
                    LengthCase{"Empty", "", true}),
    RowName{});

TEST_F(DataExchangeTest, TooLongTextShowsTheFrameworkMessageAndSelectsTheEdit) {
    EXPECT_FALSE(SaveText(Repeat("a", 257)));
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, "Enter no more than 256 characters.");
    EXPECT_EQ(system.messageBoxes[0].icon, MessageBoxIcon::Warning);
    EXPECT_EQ(system.messageBoxes[0].caption, kAppName);
    EXPECT_TRUE(editFocused);
    EXPECT_TRUE(editAllSelected);
}

TEST_F(DataExchangeTest, MessageBoxIsOwnedByTheDialog) {
    HWND hwnd = nullptr;
    system.modalSteps.push_back([&](CDialog& d) {
        // Captured during the step because m_hWnd is cleared once the dialog ends.
        hwnd = d.m_hWnd;
        d.GetDlgItem(IDC_NAME)->SetWindowText(Repeat("a", 300).c_str());
        d.UpdateData(TRUE);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].owner, hwnd);
}

TEST_F(DataExchangeTest, LoadingShowsTheTextAndLimitsTheEdit) {
    // Set before DoModal so the loading exchange at initialisation puts it into the edit and sets
    // the edit's limit to 256.
    dialog.m_name = "/tmp/a.mp3";
    std::string shown;
    std::optional<int> limit;
    system.modalSteps.push_back([&](CDialog& d) {
        CString text;
        d.GetDlgItem(IDC_NAME)->GetWindowText(text);
        shown = text;
        limit = PeerOf<FakeEdit>(d.GetDlgItem(IDC_NAME)).limit;
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(shown, "/tmp/a.mp3");
    EXPECT_EQ(limit, 256);
}

TEST_F(DataExchangeTest, ControlIsAttachedOnTheFirstExchangeOnly) {
    HWND gaugeDuring = nullptr;
    HWND gaugeItem = nullptr;
    CWnd* itemObject = nullptr;
    system.modalSteps.push_back([&](CDialog& d) {
        gaugeDuring = dialog.m_gauge.m_hWnd;
        gaugeItem = d.GetDlgItem(IDC_GAUGE)->m_hWnd;
        // Further exchanges in both directions run DDX_Control again; the checks after DoModal
        // show the first attachment kept.
        d.UpdateData(FALSE);
        d.UpdateData(TRUE);
        itemObject = d.GetDlgItem(IDC_GAUGE);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_NE(gaugeDuring, nullptr);
    EXPECT_EQ(gaugeDuring, gaugeItem);
    // The wrapper is the control's own object now; after the dialog it lets go.
    EXPECT_EQ(itemObject, &dialog.m_gauge);
    // Once the dialog ends the wrapper holds no handle.
    EXPECT_EQ(dialog.m_gauge.m_hWnd, nullptr);
}

// Initialises without the loading exchange, so that the wrapper is still free when the first
// exchange, a saving one, runs.
class UnloadedExchangeDialog : public ExchangeDialog {
public:
    // Returning TRUE without calling the base skips the loading exchange.
    BOOL OnInitDialog() override { return TRUE; }
};

TEST_F(DataExchangeTest, FailedValidationAbandonsTheRestOfTheExchange) {
    // DDX_Control after the failed DDV_MaxChars must not attach the wrapper.
    UnloadedExchangeDialog unloaded;
    // Starts true, so the check also fails if the step never ran.
    bool attached = true;
    system.modalSteps.push_back([&](CDialog& d) {
        d.GetDlgItem(IDC_NAME)->SetWindowText(Repeat("a", 257).c_str());
        EXPECT_FALSE(d.UpdateData(TRUE));
        attached = unloaded.m_gauge.m_hWnd != nullptr;
        d.EndDialog(IDOK);
    });
    unloaded.DoModal();
    EXPECT_FALSE(attached);
}

} // namespace
