/*
 * Checks the application object's naming, help command, restart registration, registry key, visual
 * manager and common-controls set-up against the fake window system that AfxTest provides as
 * `system`. A row table feeds program paths to InitNames. Each row expects the app and exe names
 * to be the file name, with only a trailing ".exe" of any case removed. The AppTest fixture makes
 * a folder for each test under the temporary directory and puts the executable path inside it.
 * Help tests can then create or leave out the ".HLP" file beside it. Each test then reads what the
 * fake system recorded: opened documents, message boxes, the restart setting and the organisation.
 */
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "AfxTest.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// One row: a label, the path given as the program's first argument, and the name both name members
// must end up holding.
struct NameCase {
    const char* name;
    const char* argv0;
    const char* appName;
};

class AppNameTest : public AfxTest, public testing::WithParamInterface<NameCase> {};

TEST_P(AppNameTest, NameIsTheExecutablesFileName) {
    // Only argv0 differs between rows, and the expected names follow from it alone.
    TheTestApp().InitNames(GetParam().argv0, "/opt/app");
    EXPECT_STREQ(TheTestApp().m_pszAppName, GetParam().appName);
    EXPECT_STREQ(TheTestApp().m_pszExeName, GetParam().appName);
}

// Traced: "/opt/x.exe" loses its folder "/opt/" and then ".exe", giving "x"; "Velorin-1.00.exe"
// loses only the final ".exe", so the dot in the version stays.
INSTANTIATE_TEST_SUITE_P(
    Table, AppNameTest,
    testing::Values(NameCase{"Plain", "velorin", "velorin"},
                    NameCase{"FolderDropped", "/usr/local/bin/velorin", "velorin"},
                    NameCase{"RelativeFolderDropped", "./build/app/x", "x"},
                    NameCase{"ExeExtensionDropped", "/opt/x.exe", "x"},
                    NameCase{"ExeExtensionInCapitals", "X.EXE", "X"},
                    // A Linux program has no extension: the version stays in the name.
                    NameCase{"VersionKept", "/opt/Velorin-1.00", "Velorin-1.00"},
                    NameCase{"VersionKeptBeforeExe", "Velorin-1.00.exe", "Velorin-1.00"}),
    RowName{});

class AppTest : public AfxTest {
protected:
    void SetUp() override {
        AfxTest::SetUp();
        // The run's random seed and the test's name go into the folder name, so each test here
        // gets its own folder.
        m_dir =
            std::filesystem::temp_directory_path() /
            ("afx-app-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        // Both InitNames arguments get this path, so the help file is expected right beside it and
        // the caption is "Velorin-1.00".
        m_exe = (m_dir / "Velorin-1.00").string();
        TheTestApp().InitNames(m_exe.c_str(), m_exe.c_str());
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
        AfxTest::TearDown();
    }

    std::filesystem::path m_dir;
    std::string m_exe;
};

TEST_F(AppTest, HelpFileIsNamedAfterTheExecutable) {
    // ".HLP" is appended to the whole path rather than replacing a part of it, giving
    // ".../Velorin-1.00.HLP".
    EXPECT_EQ(std::string{TheTestApp().m_pszHelpFilePath}, m_exe + ".HLP");
}

TEST_F(AppTest, HelpWithoutAHelpFileSaysSo) {
    // SetUp created no help file, so nothing is opened and a warning titled with the app name is
    // shown instead.
    TheTestApp().OnHelp();
    EXPECT_TRUE(system.documentsOpened.empty());
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, "Failed to launch help.");
    EXPECT_EQ(system.messageBoxes[0].caption, "Velorin-1.00");
    EXPECT_EQ(system.messageBoxes[0].icon, MessageBoxIcon::Warning);
}

TEST_F(AppTest, HelpOpensAnExistingHelpFile) {
    // The temporary stream writes and closes at the end of this statement, so the file exists
    // before OnHelp looks for it.
    std::ofstream{m_exe + ".HLP"} << "help";
    TheTestApp().OnHelp();
    EXPECT_EQ(system.documentsOpened, (std::vector<std::string>{m_exe + ".HLP"}));
    EXPECT_TRUE(system.messageBoxes.empty());
}

TEST_F(AppTest, HelpThatCannotBeOpenedSaysSo) {
    std::ofstream{m_exe + ".HLP"} << "help";
    // The fake reports the open as failed; the open is still attempted (one document recorded) and
    // the same warning follows.
    system.openDocumentSucceeds = false;
    TheTestApp().OnHelp();
    EXPECT_EQ(system.documentsOpened.size(), 1u);
    ASSERT_EQ(system.messageBoxes.size(), 1u);
    EXPECT_EQ(system.messageBoxes[0].text, "Failed to launch help.");
}

TEST_F(AppTest, InitInstanceRegistersTheRestartWhenTheFlagIsSet) {
    TheTestApp().m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
    // The qualified call runs CWinApp's own InitInstance, whatever TestApp overrides.
    EXPECT_TRUE(TheTestApp().CWinApp::InitInstance());
    EXPECT_EQ(system.restartOnSessionRestore, true);
}

TEST_F(AppTest, InitInstanceRegistersNothingWithoutTheFlag) {
    TheTestApp().m_dwRestartManagerSupportFlags = 0;
    TheTestApp().CWinApp::InitInstance();
    // The setting is an optional: with the flag cleared it stays unset rather than becoming false.
    EXPECT_FALSE(system.restartOnSessionRestore.has_value());
    // Puts the restart flag back after the check.
    TheTestApp().m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

// SetRegistryKey is for the application's own start-up; a derived class reaches it.
class KeyedApp : public TestApp {
public:
    using CWinApp::SetRegistryKey;
};

TEST_F(AppTest, RegistryKeyNamesTheSettingsOrganisation) {
    // KeyedApp adds no data; the cast only reaches the protected SetRegistryKey through its
    // using-declaration.
    static_cast<KeyedApp&>(static_cast<TestApp&>(TheTestApp()))
        .SetRegistryKey("Local AppWizard-Generated Applications");
    EXPECT_EQ(system.organization, "Local AppWizard-Generated Applications");
    EXPECT_STREQ(TheTestApp().m_pszRegistryKey, "Local AppWizard-Generated Applications");
    // The profile name is taken from the app name that SetUp's InitNames produced.
    EXPECT_STREQ(TheTestApp().m_pszProfileName, "Velorin-1.00");
}

// A manager that counts the objects of it that live.
class CountedVisualManager : public CMFCVisualManager {
    // Lets the framework create this class from its RUNTIME_CLASS, which SetDefaultManager relies
    // on.
    DECLARE_DYNCREATE(CountedVisualManager)

public:
    CountedVisualManager() { ++live; }
    ~CountedVisualManager() override { --live; }

    // Incremented by each construction and decremented by each destruction, so the test sees when
    // the manager is made and freed.
    static inline int live = 0;
};

IMPLEMENT_DYNCREATE(CountedVisualManager, CMFCVisualManager)

TEST_F(AppTest, VisualManagerIsMadeFromItsRuntimeClassAndKeptUntilReplaced) {
    // Traced: this class makes one instance (live 1); CCmdTarget and nullptr keep it (still 1);
    // the Windows manager replaces and destroys it (0).
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CountedVisualManager));
    EXPECT_EQ(CountedVisualManager::live, 1);
    // A class that is no visual manager changes nothing.
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CCmdTarget));
    CMFCVisualManager::SetDefaultManager(nullptr);
    EXPECT_EQ(CountedVisualManager::live, 1);
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    EXPECT_EQ(CountedVisualManager::live, 0);
}

TEST_F(AppTest, CommonControlsInitialisationChecksTheStructureSize) {
    INITCOMMONCONTROLSEX good{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    INITCOMMONCONTROLSEX bad{4, ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&good));
    EXPECT_FALSE(InitCommonControlsEx(&bad));
    // The good structure's size field is 8 and the bad one's is 4; only the size that equals
    // sizeof is accepted.
    EXPECT_EQ(sizeof(INITCOMMONCONTROLSEX), 8u);
}

} // namespace
