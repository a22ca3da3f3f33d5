#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "AppGuiTest.h"
#include "converter/PrintableName.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using velorin_test::PrintTo;

constexpr char kPrefix[] = "Velorin-1.00: ";

// The program's own lines on standard error; whatever Qt may print there is left out.
std::vector<std::string> ProgramLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream{text};
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with(kPrefix))
            lines.push_back(line);
    }
    return lines;
}

struct Paths {
    std::string mp3;
    std::string wav;
};

// The WAV path the dialog kept from its Save dialog, the one the engine was given: Qt's dialog
// may hand back another spelling of a path in a folder that does not exist.
struct StoredWavPath : CVelorin100Dlg {
    static std::string Of(CVelorin100Dlg& dlg) {
        return (dlg.*&StoredWavPath::m_strWavPath).GetString();
    }
};

struct FailureCase {
    const char* name;
    // Makes what the row needs in the folder: the path typed into the edit and the one saved to.
    std::function<Paths(const TempDir&)> prepare;
    // The Save dialog names a file that exists, so the user is asked to replace it.
    bool replaces;
    // The engine's fatal text, without its newline, and the system's reason after it, if any.
    std::function<std::string(const Paths&)> engineText;
    const char* systemReason;
};

class OutputTest : public AppGuiTest {
protected:
    // Converts with the edit holding mp3 and the Save dialog answering wav; keeps what the
    // program wrote on standard output and standard error meanwhile, and the path it saved to.
    void Convert(const Paths& paths, bool replaces, MessageBoxRecord& box) {
        script
            .OnDialog([&](CDialog& d) {
                d.GetDlgItem(IDC_EDIT_MP3PATH)->SetWindowText(paths.mp3.c_str());
                testing::internal::CaptureStdout();
                testing::internal::CaptureStderr();
                Click(d, IDC_BUTTON_CONVERT);
                printedOut = testing::internal::GetCapturedStdout();
                printedErr = testing::internal::GetCapturedStderr();
                savedTo = StoredWavPath::Of(MainDialog(d));
                d.EndDialog(IDCANCEL);
            })
            .OnFileDialog(
                [&](const FileDialogRecord&) { return FileDialogAnswer::Accept(paths.wav); });
        if (replaces)
            script.OnMessageBox([](const MessageBoxRecord&) { return BoxButton::Yes; });
        script.OnMessageBox(RecordBox(box));
        RunApp();
    }

    TempDir dir;
    std::string printedOut;
    std::string printedErr;
    std::string savedTo;
};

class FailureOutputTest : public OutputTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureOutputTest, ReasonGoesToStandardErrorBesideTheUnchangedBox) {
    ASSERT_FALSE(dir.Path().empty());
    const Paths paths = GetParam().prepare(dir);
    MessageBoxRecord box;
    Convert(paths, GetParam().replaces, box);

    EXPECT_EQ(box.text, "Error occured.");
    EXPECT_EQ(box.icon, MessageBoxIcon::Error);
    EXPECT_EQ(box.caption, "Velorin-1.00");
    const std::string engineText = GetParam().engineText(Paths{paths.mp3, savedTo});
    // The line names the files as a terminal may be shown them.
    std::string expected =
        kPrefix + GetParam().engineText(Paths{PrintableName(paths.mp3), PrintableName(savedTo)});
    if (*GetParam().systemReason != '\0')
        expected += std::string(": ") + GetParam().systemReason;
    EXPECT_EQ(ProgramLines(printedErr), std::vector<std::string>{expected});
    EXPECT_EQ(printedErr.find('\x1b'), std::string::npos) << "a raw escape reached standard error";
    // Standard output keeps the engine's own line as it always had it: the text's newline and
    // the one printed after it.
    EXPECT_EQ(printedOut, engineText + "\n\n");
}

std::string WriteTone(const TempDir& dir) {
    const std::string mp3 = dir.File("tone.mp3");
    EXPECT_TRUE(WriteMp3File(mp3.c_str(), Mp3Recipe{.seconds = 0.5}));
    return mp3;
}

std::string ReadFailure(const Paths& paths) {
    return "FATAL ERROR: file '" + paths.mp3 + "' can't be open for read. Aborting!";
}

std::string WriteFailure(const Paths& paths) {
    return "FATAL ERROR: file '" + paths.wav + "' can't be open for write. Aborting!";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureOutputTest,
    testing::Values(
        FailureCase{"InputIsNotMp3",
                    [](const TempDir& dir) {
                        const std::string noise = dir.File("noise.mp3");
                        EXPECT_TRUE(WriteFileBytes(noise, Bytes(5000, 0x00)));
                        return Paths{noise, dir.File("out.wav")};
                    },
                    false,
                    [](const Paths& paths) {
                        return "FATAL ERROR: file '" + paths.mp3 +
                               "' holds no mp3 audio that can be decoded. Aborting!";
                    },
                    ""},
        FailureCase{"InputMissing",
                    [](const TempDir& dir) {
                        return Paths{dir.File("missing.mp3"), dir.File("out.wav")};
                    },
                    false, ReadFailure, "No such file or directory"},
        FailureCase{"InputIsAFolder",
                    [](const TempDir& dir) {
                        return Paths{dir.Path(), dir.File("out.wav")};
                    },
                    false, ReadFailure, "Is a directory"},
        FailureCase{"OutputFolderMissing",
                    [](const TempDir& dir) {
                        return Paths{WriteTone(dir), dir.File("no-such-folder/out.wav")};
                    },
                    false, WriteFailure, "No such file or directory"},
        // Names whose escape sequences would retitle, clear or recolour a terminal.
        FailureCase{"InputNameHoldsEscapes",
                    [](const TempDir& dir) {
                        return Paths{dir.File("\x1b]0;title\a\x1b[2J.mp3"), dir.File("out.wav")};
                    },
                    false, ReadFailure, "No such file or directory"},
        FailureCase{"OutputNameHoldsEscapes",
                    [](const TempDir& dir) {
                        return Paths{WriteTone(dir), dir.File("gone\x1b[2J/out\x1b[31m.wav")};
                    },
                    false, WriteFailure, "No such file or directory"},
        // The engine refuses to write over its input with no system error: nothing is added.
        FailureCase{"OutputIsTheInput",
                    [](const TempDir& dir) {
                        const std::string mp3 = WriteTone(dir);
                        return Paths{mp3, mp3};
                    },
                    true, WriteFailure, ""}),
    RowName{});

TEST_F(OutputTest, SuccessfulConversionPrintsNothingOnStandardError) {
    ASSERT_FALSE(dir.Path().empty());
    MessageBoxRecord box;
    Convert(Paths{WriteTone(dir), dir.File("out.wav")}, false, box);
    EXPECT_EQ(box.text, "File successfully converted.");
    EXPECT_EQ(ProgramLines(printedErr), std::vector<std::string>{});
}

} // namespace
