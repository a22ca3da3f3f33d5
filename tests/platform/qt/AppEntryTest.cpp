#include <QDir>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct EntryCase {
    const char* name;
    const char* fileName;
    const char* appName;
    const char* helpName;
};

class AppEntryTest : public testing::TestWithParam<EntryCase> {};

// Runs the entry test program under another file name, with a settings folder of its own.
TEST_P(AppEntryTest, StartUpNamesTheApplicationAfterTheExecutable) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("qt-entry-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::filesystem::create_directories(dir / "config");
    const std::filesystem::path program = dir / GetParam().fileName;
    std::filesystem::copy_file(VELORIN_ENTRY_TEST_APP, program);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 7);
    const QString expected =
        QString{"init\nname=%1\nhelp=%2\norganization=Local AppWizard-Generated Applications\n"
                "qtname=%1\nrestart=if-running\nmodal=-1\nexit\n"}
            .arg(GetParam().appName, QString::fromStdString((dir / GetParam().helpName).string()));
    EXPECT_EQ(output, expected);
    // Nothing was written under the settings key.
    EXPECT_TRUE(QDir{QString::fromStdString((dir / "config").string())}.isEmpty());
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Names, AppEntryTest,
                         testing::Values(EntryCase{"ExeExtension", "x.exe", "x", "x.HLP"},
                                         EntryCase{"VersionInTheName", "Velorin-1.00",
                                                   "Velorin-1.00", "Velorin-1.00.HLP"}),
                         RowName{});

// Starts the entry test program offscreen with `variable` set, as it is asked to behave.
// exitsInsideTheRun: the program ends with exit() from inside its run, as when the display goes,
// which leaves Qt's objects behind: what they hold is the process's to its end, no leak to report.
void RunEntryTestApp(QProcess& process, const char* variable, bool exitsInsideTheRun = false) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert(variable, "1");
    if (exitsInsideTheRun) {
        const QString asan = environment.value("ASAN_OPTIONS");
        environment.insert("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "detect_leaks=0");
    }
    process.setProcessEnvironment(environment);
    process.start(VELORIN_ENTRY_TEST_APP, {});
}

TEST(AppEntryRestartTest, SessionManagerIsToldNeverWithoutARestartRegistration) {
    QProcess process;
    RunEntryTestApp(process, "VELORIN_ENTRY_TEST_NO_RESTART");
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 7);
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    EXPECT_EQ(lines.count("restart=never"), 1) << lines.join('\n').toStdString();
}

TEST(AppEntryFailureTest, ExceptionFromStartUpEndsTheProcessAsFailed) {
    QProcess process;
    RunEntryTestApp(process, "VELORIN_ENTRY_TEST_THROW");
    ASSERT_TRUE(process.waitForFinished(30000));
    // Not killed by std::terminate: the entry function caught it and returned.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), EXIT_FAILURE);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), "init\n");
    // The exception's text stays on standard error, after the program's name.
    const QStringList errors = QString::fromUtf8(process.readAllStandardError()).split('\n');
    EXPECT_EQ(errors.count("velorin-entry-test-app: start-up failed"), 1)
        << errors.join('\n').toStdString();
}

struct EndCase {
    const char* name;
    const char* variable;
    int exitCode;
    bool displayLost;
};

class AppEntryEndTest : public testing::TestWithParam<EndCase> {};

// The program's handler and the line on standard error come when an exit() from inside the run
// ends the process, as Qt's X11 plugin's does when the display goes, and never when the program
// ends otherwise, failed start-up included.
TEST_P(AppEntryEndTest, DisplayLossIsSaidOnlyWhenItEndsTheRun) {
    QProcess process;
    RunEntryTestApp(process, GetParam().variable, GetParam().displayLost);
    ASSERT_TRUE(process.waitForFinished(30000));
    // Not aborted by the static objects' destruction with the dialog still up.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), GetParam().exitCode);
    const QStringList output = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    const QStringList errors = QString::fromUtf8(process.readAllStandardError()).split('\n');
    const int said = GetParam().displayLost ? 1 : 0;
    EXPECT_EQ(output.count("display-lost"), said) << output.join('\n').toStdString();
    EXPECT_EQ(errors.count("velorin-entry-test-app: the connection to the display was lost"), said)
        << errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, AppEntryEndTest,
    testing::Values(EndCase{"DisplayLostInAModalLoop", "VELORIN_ENTRY_TEST_DISPLAY_LOST", 1, true},
                    EndCase{"StartUpThrows", "VELORIN_ENTRY_TEST_THROW", EXIT_FAILURE, false},
                    EndCase{"RunEnds", "VELORIN_ENTRY_TEST_NO_RESTART", 7, false}),
    RowName{});

} // namespace
