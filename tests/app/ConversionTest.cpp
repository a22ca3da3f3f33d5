/*
 * Drives the main dialog's conversion through scripted modals. Each test queues its dialog, file
 * dialog and message box steps in the order the program opens them, runs the app, and then checks
 * the recorded boxes and bar values. Every written WAV is compared with the bytes the engine
 * itself produces for the same MP3. SetUp writes a three-second synthesized tone into the test's
 * own temporary folder. WatchBar hooks the bar's paint events so that the values shown during a
 * conversion can be checked afterwards.
 */
#include <QMetaObject>
#include <filesystem>
#include <ostream>

#include "AppGuiTest.h"
#include "converter/AudioConverter.h"
#include "platform/comctl/ProgressBarWidget.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using velorin_test::PrintTo;

// The bytes the engine itself writes for the MP3, for comparison with what the dialog wrote.
Bytes ReferenceWav(const TempDir& dir, const std::string& mp3) {
    const std::string wav = dir.File("reference.wav");
    AudioConverter converter;
    // A fresh converter run directly on the tone gives the bytes that any conversion started from
    // the dialog must match.
    EXPECT_EQ(converter.ConvertFile(mp3.c_str(), wav.c_str(), nullptr), CONVERT_OK);
    return ReadFileBytes(wav);
}

class ConversionTest : public AppGuiTest {
protected:
    void SetUp() override {
        // An empty path means the temporary folder could not be made; the failed assertion stops
        // the test before SetUp goes further.
        ASSERT_FALSE(dir.Path().empty());
        mp3 = dir.File("tone.mp3");
        ASSERT_TRUE(WriteMp3File(mp3.c_str(), Mp3Recipe{.seconds = 3.0}));
    }

    // Records every value the bar is painted with while a conversion runs: the control paints
    // before each SetValue returns, so each paint shows one value the hook set.
    void WatchBar(CVelorin100Dlg& dlg) {
        // The cast yields null if the widget behind the control is not a ProgressBarWidget, and
        // the assertion then returns before any filter is installed.
        auto* bar = dynamic_cast<ProgressBarWidget*>(AfxWidgetOf(dlg.m_progress.m_hWnd));
        ASSERT_NE(bar, nullptr);
        watched = bar;
        bar->installEventFilter(&m_filter);
        // Reads the value through the control's dispatch interface, not the widget, so it records
        // what the program set; the dialog must outlive every paint.
        m_filter.onPaint = [this, &dlg] { painted.push_back(BarValue(dlg)); };
    }

    struct PaintFilter : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && onPaint)
                onPaint();
            // Returning false lets the paint still reach the bar: the filter only observes it.
            return false;
        }
    };

    TempDir dir;
    std::string mp3;
    ProgressBarWidget* watched{nullptr};
    std::vector<float> painted;

private:
    PaintFilter m_filter;
};

TEST_F(ConversionTest, ConvertsWithAMovingBarAndResetsItAfterTheBox) {
    const std::string wav = dir.File("out.wav");
    MessageBoxRecord box;
    float barUnderBox = -1.0f;
    CVelorin100Dlg* dlg = nullptr;
    // Steps are consumed in order: Open raises the first file dialog, and Convert raises the Save
    // dialog and then the result box, all while the Click calls run.
    script
        .OnDialog([&](CDialog& d) {
            dlg = &MainDialog(d);
            Click(d, IDC_BUTTON_OPEN);
            // Installed after Open, so only paints during the conversion are recorded.
            WatchBar(*dlg);
            Click(d, IDC_BUTTON_CONVERT);
            // Convert returns only after the box is dismissed, by which time the bar has been
            // reset.
            EXPECT_EQ(BarValue(*dlg), 0.0f);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(mp3); })
        .OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(wav); })
        .OnMessageBox([&](const MessageBoxRecord& record) {
            box = record;
            // Read while the box is still up, which shows the bar stays full until the user
            // answers.
            barUnderBox = BarValue(*dlg);
            return BoxButton::Ok;
        });
    RunApp();
    EXPECT_EQ(box.text, "File successfully converted.");
    EXPECT_EQ(box.icon, MessageBoxIcon::Warning);
    EXPECT_EQ(box.caption, "Velorin-1.00");
    EXPECT_EQ(barUnderBox, 100.0f);
    // The bar went up through intermediate values, never down, before the reset.
    ASSERT_GE(painted.size(), 3u);
    // The last paint is the reset to zero, so it is left out of the ordering check.
    EXPECT_TRUE(std::is_sorted(painted.begin(), painted.end() - 1));
    // At least one value strictly between 0 and 100 shows real progress rather than a jump from
    // empty to full.
    EXPECT_TRUE(std::any_of(painted.begin(), painted.end(),
                            [](float v) { return v > 0.0f && v < 100.0f; }));
    EXPECT_EQ(painted.back(), 0.0f);
    EXPECT_EQ(ReadFileBytes(wav), ReferenceWav(dir, mp3));
}

TEST_F(ConversionTest, StartedWithAFileConvertsItWithoutOpen) {
    const std::string wav = dir.File("started.wav");
    MessageBoxRecord box;
    script
        .OnDialog([&](CDialog& d) {
            // Started with the MP3 as its argument, the edit already holds the path, so the script
            // has no Open file dialog.
            EXPECT_EQ(EditText(d), mp3);
            Click(d, IDC_BUTTON_CONVERT);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord& record) {
            // Only the Save dialog is expected here.
            EXPECT_FALSE(record.open);
            return FileDialogAnswer::Accept(wav);
        })
        .OnMessageBox(RecordBox(box));
    RunApp({mp3.c_str()});
    EXPECT_EQ(box.text, "File successfully converted.");
    EXPECT_EQ(ReadFileBytes(wav), ReferenceWav(dir, mp3));
}

// Started with a file from elsewhere ("Open with" from another folder), the Save dialog opens
// beside the MP3; once a dialog has been used, in that dialog's folder, as Windows remembers it.
TEST_F(ConversionTest, SaveDialogStartsBesideTheMp3ThenWhereTheLastWent) {
    // A dialog accepted earlier in the same process would decide the starting folder, so the
    // beside-the-MP3 case cannot be seen then.
    if (AFileDialogWasAccepted())
        GTEST_SKIP() << "a file dialog has been used in this process already";
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("other")));
    // The working folder must differ from the MP3's, or a start there would prove nothing.
    ASSERT_NE(std::filesystem::current_path(), std::filesystem::path(dir.Path()));
    std::vector<std::string> opened;
    std::vector<MessageBoxRecord> boxes(2);
    // The first Convert saves into "other" and gets the success box; the second Convert's Save
    // dialog must then open in "other", and cancelling it shows no box.
    script
        .OnDialog([&](CDialog& d) {
            Click(d, IDC_BUTTON_CONVERT);
            Click(d, IDC_BUTTON_CONVERT);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord& record) {
            opened.push_back(record.folder);
            return FileDialogAnswer::Accept(dir.File("other/first.wav"));
        })
        .OnMessageBox(RecordBox(boxes[0]))
        .OnFileDialog([&](const FileDialogRecord& record) {
            opened.push_back(record.folder);
            return FileDialogAnswer::Cancel();
        });
    RunApp({mp3.c_str()});
    EXPECT_EQ(opened, (std::vector<std::string>{dir.Path(), dir.File("other")}));
    EXPECT_EQ(boxes[0].text, "File successfully converted.");
}

TEST_F(ConversionTest, FailedConversionSaysSoAndResetsTheBar) {
    const std::string bad = dir.File("noise.mp3");
    // Five thousand zero bytes hold nothing decodable, so the engine fails.
    ASSERT_TRUE(WriteFileBytes(bad, Bytes(5000, 0x00)));
    MessageBoxRecord box;
    script
        .OnDialog([&](CDialog& d) {
            CVelorin100Dlg& dlg = MainDialog(d);
            Click(d, IDC_BUTTON_OPEN);
            // Starting from 60 shows that the failure path also puts the bar back to zero, as
            // checked after Convert.
            dlg.m_progress.SetValue(60.0f);
            Click(d, IDC_BUTTON_CONVERT);
            EXPECT_EQ(BarValue(dlg), 0.0f);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(bad); })
        .OnFileDialog(
            [&](const FileDialogRecord&) { return FileDialogAnswer::Accept(dir.File("x.wav")); })
        .OnMessageBox(RecordBox(box));
    RunApp();
    EXPECT_EQ(box.text, "Error occured.");
    EXPECT_EQ(box.icon, MessageBoxIcon::Error);
    EXPECT_EQ(box.caption, "Velorin-1.00");
}

TEST_F(ConversionTest, TwoConversionsFromOneOpenUseTheSamePath) {
    // Computed before the run, so both outputs are compared with the same bytes.
    const Bytes reference = ReferenceWav(dir, mp3);
    script
        .OnDialog([&](CDialog& d) {
            Click(d, IDC_BUTTON_OPEN);
            Click(d, IDC_BUTTON_CONVERT);
            Click(d, IDC_BUTTON_CONVERT);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(mp3); });
    // Each Convert needs its own Save answer and success box; the name pointer is copied into the
    // lambda because the step runs after the loop has finished.
    for (const char* name : {"first.wav", "second.wav"}) {
        script
            .OnFileDialog([&, name](const FileDialogRecord&) {
                return FileDialogAnswer::Accept(dir.File(name));
            })
            .OnMessageBox([](const MessageBoxRecord& box) {
                EXPECT_EQ(box.text, "File successfully converted.");
                return BoxButton::Ok;
            });
    }
    RunApp();
    EXPECT_EQ(ReadFileBytes(dir.File("first.wav")), reference);
    EXPECT_EQ(ReadFileBytes(dir.File("second.wav")), reference);
}

TEST_F(ConversionTest, BlanksAroundThePathAreTrimmedForTheConversionOnly) {
    // Spaces and tabs on both sides; the edit keeps them, but the output matching the reference
    // shows that the conversion used the trimmed path.
    const std::string padded = "  \t" + mp3 + " \t ";
    const std::string wav = dir.File("trimmed.wav");
    script
        .OnDialog([&](CDialog& d) {
            d.GetDlgItem(IDC_EDIT_MP3PATH)->SetWindowText(padded.c_str());
            Click(d, IDC_BUTTON_CONVERT);
            EXPECT_EQ(EditText(d), padded);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(wav); })
        .OnMessageBox([](const MessageBoxRecord& box) {
            EXPECT_EQ(box.text, "File successfully converted.");
            return BoxButton::Ok;
        });
    RunApp();
    EXPECT_EQ(ReadFileBytes(wav), ReferenceWav(dir, mp3));
}

// Paths at the edit's limit of 256 bytes and one past it: the longer one is warned about and
// then converted all the same.
struct LengthCase {
    const char* name;
    std::size_t bytes;
    bool warns;
};

class PathLengthTest : public ConversionTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(PathLengthTest, LongPathsConvertAfterTheWarning) {
    // A folder name that pads the MP3's path to the length wanted.
    const std::string tail = "/x.mp3";
    // For example, a 20-byte folder path and 256 wanted give 256 - 20 - 1 - 6 = 229 padding
    // characters.
    const std::size_t pad = GetParam().bytes - dir.Path().size() - 1 - tail.size();
    // Also catches a folder path too long for the target, where the unsigned subtraction would
    // wrap to a huge value.
    ASSERT_LT(pad, 250u);
    const std::string folder = dir.File(std::string(pad, 'p'));
    std::filesystem::create_directory(folder);
    const std::string longMp3 = folder + tail;
    // Confirms the join really produced the byte count the row asks for.
    ASSERT_EQ(longMp3.size(), GetParam().bytes);
    // A copy of the tone, so the output can be compared with the reference made from the original.
    std::filesystem::copy_file(mp3, longMp3);
    const std::string wav = dir.File("long.wav");

    std::vector<std::string> boxes;
    script
        .OnDialog([&](CDialog& d) {
            Click(d, IDC_BUTTON_OPEN);
            EXPECT_EQ(EditText(d), longMp3);
            Click(d, IDC_BUTTON_CONVERT);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(longMp3); });
    const auto record = [&](const MessageBoxRecord& box) {
        boxes.push_back(box.text);
        return BoxButton::Ok;
    };
    // The length warning comes between Open's result and the Save dialog, so its step must be
    // queued before the Save answer.
    if (GetParam().warns) {
        script.OnMessageBox([&](const MessageBoxRecord& box) {
            EXPECT_EQ(box.icon, MessageBoxIcon::Warning);
            return record(box);
        });
    }
    script.OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(wav); })
        .OnMessageBox(record);
    RunApp();
    std::vector<std::string> expected;
    if (GetParam().warns)
        expected.push_back("Enter no more than 256 characters.");
    expected.push_back("File successfully converted.");
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(ReadFileBytes(wav), ReferenceWav(dir, mp3));
}

// The 256-byte row must pass silently, and the 257-byte row must warn first and still convert.
INSTANTIATE_TEST_SUITE_P(Limits, PathLengthTest,
                         testing::Values(LengthCase{"AtTheLimit", 256, false},
                                         LengthCase{"OnePast", 257, true}),
                         RowName{});

} // namespace
