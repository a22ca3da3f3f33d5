/*
 * Checks CFileDialog driven by scripted answers in place of a user: what the dialog shows, the
 * path and result it returns, the overwrite prompt, its owner, its column widths and the folder it
 * starts in. Each process gets its own temporary folder for files, and the steps answer with paths
 * in it. Each script step answers one file dialog or message box, in the order they appear.
 */
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ConverterDialog.h"
#include "GuiTest.h"

namespace {

class FileDialogTest : public GuiTest {
protected:
    void SetUp() override {
        // The base setup runs first and its teardown last, so the folder exists only within the
        // GUI fixture's span.
        GuiTest::SetUp();
        m_dir = std::filesystem::temp_directory_path() /
                ("qt-file-dialog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
        GuiTest::TearDown();
    }

    std::string Path(const char* name) const { return (m_dir / name).string(); }
    std::string MakeFile(const char* name) const {
        // The stream is a temporary, closed at the end of the statement, so the file is on disk
        // before its path is returned.
        std::ofstream{Path(name)} << "x";
        return Path(name);
    }

    std::filesystem::path m_dir;
};

TEST_F(FileDialogTest, OpenAcceptsAnExistingFile) {
    const std::string song = MakeFile("song.mp3");
    FileDialogRecord shown;
    script.OnFileDialog([&](const FileDialogRecord& dialog) {
        shown = dialog;
        return FileDialogAnswer::Accept(song);
    });
    CFileDialog open{TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "mp3 Files (*.mp3)|*.mp3||"};
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_STREQ(open.GetPathName(), song.c_str());
    EXPECT_TRUE(shown.open);
    EXPECT_EQ(shown.title, "Open");
    // A filter pair of description and pattern becomes one Qt name filter, with the pattern
    // appended in parentheses.
    EXPECT_EQ(shown.nameFilters, std::vector<std::string>{"mp3 Files (*.mp3) (*.mp3)"});
}

TEST_F(FileDialogTest, CancelLeavesThePathEmpty) {
    script.OnFileDialog([](const FileDialogRecord&) { return FileDialogAnswer::Cancel(); });
    CFileDialog open{TRUE};
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_TRUE(open.GetPathName().IsEmpty());
}

TEST_F(FileDialogTest, OpenRefusesAMissingFile) {
    script.OnFileDialog(
        [&](const FileDialogRecord&) { return FileDialogAnswer::Accept(Path("none.mp3")); });
    CFileDialog open{TRUE};
    // The dialog refuses a path that does not exist: it ends as cancelled and the script reports
    // one failure.
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(script.TakeFailures().size(), 1u);
}

TEST_F(FileDialogTest, SaveAppendsTheDefaultExtension) {
    FileDialogRecord shown;
    script.OnFileDialog([&](const FileDialogRecord& dialog) {
        shown = dialog;
        return FileDialogAnswer::Accept(Path("out"));
    });
    CFileDialog save{FALSE, "wav", "*.wav", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "WAV Files (*.wav)|*.wav||"};
    EXPECT_EQ(save.DoModal(), IDOK);
    // A name without an extension gets the default one: out becomes out.wav.
    EXPECT_STREQ(save.GetPathName(), Path("out.wav").c_str());
    EXPECT_FALSE(shown.open);
    EXPECT_EQ(shown.title, "Save As");
    EXPECT_EQ(shown.defaultSuffix, "wav");
}

TEST_F(FileDialogTest, SaveOverAnExistingFileAsksFirst) {
    const std::string existing = MakeFile("old.wav");
    MessageBoxRecord asked;
    script.OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(existing); })
        .OnMessageBox([&](const MessageBoxRecord& box) {
            asked = box;
            return BoxButton::Yes;
        });
    CFileDialog save{FALSE, "wav", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT};
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_STREQ(save.GetPathName(), existing.c_str());
    // Yes to the prompt keeps the existing file's path.
    EXPECT_EQ(asked.text, "old.wav already exists.\nDo you want to replace it?");
    EXPECT_EQ(asked.buttons, (std::vector<BoxButton>{BoxButton::Yes, BoxButton::No}));
}

TEST_F(FileDialogTest, NoToTheOverwritePromptBringsTheDialogBack) {
    const std::string existing = MakeFile("old.wav");
    // No re-opens the file dialog, and the third step answers it with a new name.
    script.OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(existing); })
        .OnMessageBox([](const MessageBoxRecord&) { return BoxButton::No; })
        .OnFileDialog(
            [&](const FileDialogRecord&) { return FileDialogAnswer::Accept(Path("new.wav")); });
    CFileDialog save{FALSE, "wav", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT};
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_STREQ(save.GetPathName(), Path("new.wav").c_str());
}

TEST_F(FileDialogTest, WithoutTheFlagAnExistingFileIsTakenAsIs) {
    const std::string existing = MakeFile("old.wav");
    script.OnFileDialog(
        [&](const FileDialogRecord&) { return FileDialogAnswer::Accept(existing); });
    // No message box step is scripted, as no prompt is expected without OFN_OVERWRITEPROMPT.
    CFileDialog save{FALSE, "wav", nullptr, OFN_HIDEREADONLY};
    EXPECT_EQ(save.DoModal(), IDOK);
}

TEST_F(FileDialogTest, OwnerIsTheDialogGiven) {
    ConverterDialog main;
    HWND owner = nullptr;
    HWND mainHwnd = nullptr;
    script
        .OnDialog([&](CDialog& d) {
            mainHwnd = d.m_hWnd;
            // Created inside the running dialog's step, with that dialog as parent.
            CFileDialog open{TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, &d};
            open.DoModal();
            d.EndDialog(IDOK);
        })
        .OnFileDialog([&](const FileDialogRecord& dialog) {
            owner = dialog.owner;
            // The Qt dialog's parent is the widget behind the owner handle.
            EXPECT_EQ(QApplication::activeModalWidget()->parentWidget(), AfxWidgetOf(dialog.owner));
            return FileDialogAnswer::Cancel();
        });
    main.DoModal();
    EXPECT_EQ(owner, mainHwnd);
}

TEST_F(FileDialogTest, OpensWithRoomForEveryColumnAndTheirContents) {
    MakeFile("a song with a name of some length.mp3");
    bool loaded = false;
    std::vector<int> shortOf;
    int columnsWidth = 0;
    int viewWidth = 0;
    script.OnFileDialog([&](const FileDialogRecord&) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog->findChild<QTreeView*>();
        dialog->setDirectory(QString::fromStdString(m_dir.string()));
        // Waits until the folder's rows appear in the view's model; after a timeout, loaded stays
        // false.
        loaded = QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; });
        const auto measure = [&] {
            shortOf.clear();
            columnsWidth = 0;
            // Sums every column's width, but checks only the columns after the first against their
            // size hints.
            for (int column = 0; column < view->header()->count(); ++column) {
                columnsWidth += view->columnWidth(column);
                // Called through QAbstractItemView, where sizeHintForColumn is public; the virtual
                // call still reaches the tree view's override.
                if (column > 0 &&
                    view->columnWidth(column) <
                        static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column))
                    shortOf.push_back(column);
            }
            viewWidth = view->viewport()->width();
            return shortOf.empty();
        };
        // The columns widen once the folder has loaded, which a loaded machine may take a while
        // to report.
        // The expectations below judge the last measurement.
        static_cast<void>(QTest::qWaitFor(measure));
        return FileDialogAnswer::Cancel();
    });
    CFileDialog open{TRUE, nullptr, nullptr, 0, "mp3 Files (*.mp3)|*.mp3||"};
    open.DoModal();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(shortOf, std::vector<int>{}) << "columns cut short";
    // If every column fits in the viewport, none of them needs horizontal scrolling to be seen.
    EXPECT_LE(columnsWidth, viewWidth);
}

TEST_F(FileDialogTest, StartsInTheFolderLastUsed) {
    const std::string song = MakeFile("song.mp3");
    std::string second;
    std::string third;
    const auto folder = [] {
        return qobject_cast<QFileDialog*>(QApplication::activeModalWidget())
            ->directory()
            .absolutePath()
            .toStdString();
    };
    // Accepting the song in the temporary folder makes it the last folder used.
    script.OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(song); })
        .OnFileDialog([&](const FileDialogRecord&) {
            second = folder();
            return FileDialogAnswer::Cancel();
        })
        .OnFileDialog([&](const FileDialogRecord&) {
            third = folder();
            return FileDialogAnswer::Cancel();
        });
    CFileDialog first{TRUE, nullptr, nullptr, 0, "mp3 Files (*.mp3)|*.mp3||"};
    ASSERT_EQ(first.DoModal(), IDOK);
    CFileDialog open{TRUE, nullptr, nullptr, 0, "mp3 Files (*.mp3)|*.mp3||"};
    open.DoModal();
    // A save dialog starts there too, not only another open dialog.
    CFileDialog save{FALSE, "wav", "*.wav", OFN_OVERWRITEPROMPT, "WAV Files (*.wav)|*.wav||"};
    save.DoModal();
    // Compared in canonical form, with any symbolic links in the temporary path resolved.
    const std::string expected = std::filesystem::canonical(m_dir).string();
    EXPECT_EQ(second, expected);
    EXPECT_EQ(third, expected);
}

} // namespace
