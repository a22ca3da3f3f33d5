/*
 * Checks how AfxMessageBox appears when it is called from inside a running main dialog. The checks
 * cover the text, the application name as caption, the icon each box type maps to, a single OK
 * button without pictures, and a Qt parent that is the box owner's widget. Rows come from BoxCase
 * and are named by RowName. The seam tests call AfxMessageBox with no dialog running, to check how
 * the script reports a box it has no step for, or a step of the wrong kind.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <ostream>

#include "ConverterDialog.h"
#include "GuiTest.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct BoxCase {
    const char* name;
    UINT type;
    MessageBoxIcon icon;
};

class MessageBoxTest : public GuiTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, ShowsTheTextWithTheApplicationsNameAndOneOkButton) {
    ConverterDialog main;
    // The main window is set so the test can check that the box gets an owner and that its Qt
    // parent is that owner's widget.
    AfxGetApp()->m_pMainWnd = &main;
    MessageBoxRecord shown;
    int result = 0;
    QWidget* parent = nullptr;
    QWidget* ownerWidget = nullptr;
    bool buttonPictures = true;
    script
        .OnDialog([&](CDialog& d) {
            result = AfxMessageBox("File successfully converted.", GetParam().type);
            d.EndDialog(IDOK);
        })
        .OnMessageBox([&](const MessageBoxRecord& box) {
            shown = box;
            parent = QApplication::activeModalWidget()->parentWidget();
            ownerWidget = AfxWidgetOf(box.owner);
            // Windows' buttons carry words only.
            buttonPictures = false;
            // Turns true as soon as any one button carries an icon, so a single pictured button
            // fails the check.
            for (const QAbstractButton* button :
                 qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->buttons())
                buttonPictures = buttonPictures || !button->icon().isNull();
            return BoxButton::Ok;
        });
    main.DoModal();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown.text, "File successfully converted.");
    EXPECT_EQ(shown.caption, kAppName);
    EXPECT_EQ(shown.icon, GetParam().icon);
    EXPECT_EQ(shown.buttons, std::vector<BoxButton>{BoxButton::Ok});
    EXPECT_NE(ownerWidget, nullptr);
    EXPECT_EQ(parent, ownerWidget);
    EXPECT_FALSE(buttonPictures);
}

// MB_OK names no icon, yet its row expects the warning icon; the other two rows map their flag to
// the matching icon.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxTest,
    testing::Values(BoxCase{"OkShowsTheExclamationMark", MB_OK, MessageBoxIcon::Warning},
                    BoxCase{"Error", MB_ICONERROR, MessageBoxIcon::Error},
                    BoxCase{"Information", MB_ICONINFORMATION, MessageBoxIcon::Information}),
    RowName{});

using MessageBoxSeamTest = GuiTest;

TEST_F(MessageBoxSeamTest, UnscriptedBoxIsClosedAndReported) {
    // The script has no step: the box is a failure, and the layer closes it.
    EXPECT_EQ(AfxMessageBox("Nobody expects this."), IDOK);
    // TakeFailures empties the list, so TearDown's check for no failures still passes after this
    // expected one.
    const std::vector<std::string> failures = script.TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Nobody expects this."), std::string::npos);
}

TEST_F(MessageBoxSeamTest, StepOfTheWrongKindIsReported) {
    // The only step is for a file dialog, so the box meets a step of the wrong kind. The step
    // stays in place, and the CFileDialog below uses it up, which TearDown's Finished check needs.
    script.OnFileDialog([](const FileDialogRecord&) { return FileDialogAnswer::Cancel(); });
    AfxMessageBox("A box, not a file dialog.");
    const std::vector<std::string> failures = script.TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("expected a file dialog"), std::string::npos);
    // The file dialog step is still there for the file dialog.
    CFileDialog open{TRUE};
    EXPECT_EQ(open.DoModal(), IDCANCEL);
}

} // namespace
