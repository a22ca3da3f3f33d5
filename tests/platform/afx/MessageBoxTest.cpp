/*
 * Checks which icon a message box type selects, and that AfxMessageBox shows its box through the
 * fake window system. The caption is the application name, and the owner is the main window when
 * one is set, none otherwise. A numeric prompt is looked up in the string table.
 */
#include "AfxTest.h"
#include "AfxTestResource.h"
#include "platform/afx/MessageBoxIcon.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct IconCase {
    const char* name;
    UINT type;
    MessageBoxIcon icon;
};

class MessageBoxIconTest : public testing::TestWithParam<IconCase> {};

TEST_P(MessageBoxIconTest, IconFollowsTheType) {
    EXPECT_EQ(MessageBoxIconFor(GetParam().type), GetParam().icon);
}

// The icon is chosen from the icon field alone. MB_OK, with no icon bits, maps to Warning.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxIconTest,
    testing::Values(IconCase{"OkNamesNoIcon", MB_OK, MessageBoxIcon::Warning},
                    IconCase{"Error", MB_ICONERROR, MessageBoxIcon::Error},
                    IconCase{"Hand", MB_ICONHAND, MessageBoxIcon::Error},
                    IconCase{"Exclamation", MB_ICONEXCLAMATION, MessageBoxIcon::Warning},
                    IconCase{"Question", MB_ICONQUESTION, MessageBoxIcon::Question},
                    IconCase{"Information", MB_ICONINFORMATION, MessageBoxIcon::Information},
                    // Bits outside the icon field do not change the icon.
                    IconCase{"ErrorWithOtherBits", MB_ICONERROR | 0x1000, MessageBoxIcon::Error}),
    RowName{});

using MessageBoxTest = AfxTest;

// Setting m_pMainWnd is what makes the running main dialog the box's owner. ShowMessageBox returns
// nothing, so the IDOK comes from AfxMessageBox itself.
TEST_F(MessageBoxTest, CaptionIsTheApplicationNameAndOwnerTheMainWindow) {
    CDialog main{IDD_FORM};
    TheTestApp().m_pMainWnd = &main;
    HWND mainHwnd = nullptr;
    int result = 0;
    system.modalSteps.push_back([&](CDialog& d) {
        mainHwnd = d.m_hWnd;
        result = AfxMessageBox("Error occured.", MB_ICONERROR);
        d.EndDialog(IDOK);
    });
    main.DoModal();
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, "Error occured.");
    EXPECT_EQ(system.messageBoxes[0].caption, kAppName);
    EXPECT_EQ(system.messageBoxes[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(system.messageBoxes[0].owner, mainHwnd);
}

TEST_F(MessageBoxTest, WithoutWindowsThereIsNoOwner) {
    AfxMessageBox("Alone");
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].owner, nullptr);
}

// The number is looked up as a string-table id. With the default type, the icon is Warning, as in
// the MB_OK row.
TEST_F(MessageBoxTest, PromptFromTheStringTable) {
    AfxMessageBox(IDS_TITLE);
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, "Form title");
    EXPECT_EQ(system.messageBoxes[0].icon, MessageBoxIcon::Warning);
}

} // namespace
