/*
 * Checks what F1 does in a running dialog, both when the application's folder holds no help file
 * and when it holds one named after the executable. SetUp points the application's names at a
 * temporary folder for this process. It also routes file URLs opened through QDesktopServices to a
 * UrlRecorder, so no desktop viewer starts. TearDown undoes both before the base class checks the
 * script. PressHelp scripts the dialog step and, only when asked, a message box step, so a box
 * nobody expected fails the test through the script.
 */
#include <QDesktopServices>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ConverterDialog.h"
#include "GuiTest.h"
#include "UrlRecorder.h"

namespace {

// The application pretends to live in a folder of its own, where a help file may be put.
class HelpTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The process id in the folder name gives each running test program a folder of its own.
        m_dir = std::filesystem::temp_directory_path() / ("qt-help-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_exe = (m_dir / kAppName).string();
        AfxGetApp()->InitNames(kAppName, m_exe.c_str());
        QDesktopServices::setUrlHandler("file", &m_recorder, "Open");
    }
    void TearDown() override {
        // Unset before the fixture's recorder is destroyed, so no later file URL is routed to it.
        QDesktopServices::unsetUrlHandler("file");
        std::filesystem::remove_all(m_dir);
        GuiTest::TearDown();
    }

    // Presses F1 in a running dialog and returns the message box it brought, if any.
    std::optional<MessageBoxRecord> PressHelp(bool expectBox) {
        ConverterDialog dialog;
        std::optional<MessageBoxRecord> shown;
        script.OnDialog([](CDialog& d) {
            QTest::keyClick(FocusWidget(), Qt::Key_F1);
            d.EndDialog(IDOK);
        });
        if (expectBox) {
            script.OnMessageBox([&](const MessageBoxRecord& box) {
                shown = box;
                return BoxButton::Ok;
            });
        }
        dialog.DoModal();
        return shown;
    }

    std::filesystem::path m_dir;
    std::string m_exe;
    UrlRecorder m_recorder;
};

TEST_F(HelpTest, F1WithoutAHelpFileSaysHelpFailed) {
    const std::optional<MessageBoxRecord> box = PressHelp(true);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Failed to launch help.");
    EXPECT_EQ(box->caption, kAppName);
    EXPECT_TRUE(m_recorder.opened.isEmpty());
}

TEST_F(HelpTest, F1OpensTheHelpFileNamedAfterTheExecutable) {
    // The help file is the executable's path with .HLP added; only its existence matters here.
    std::ofstream{m_exe + ".HLP"} << "help";
    EXPECT_FALSE(PressHelp(false).has_value());
    ASSERT_EQ(m_recorder.opened.size(), 1);
    EXPECT_EQ(m_recorder.opened[0], QUrl::fromLocalFile(QString::fromStdString(m_exe + ".HLP")));
}

} // namespace
