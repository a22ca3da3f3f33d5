/*
 * Drives the real application through a scripted run and checks what the user sees in the main
 * dialog and its About box. Each test registers handlers on `script` before `RunApp()`; dialogs,
 * file dialogs and message boxes are answered by the next handler of their kind, in the order they
 * were added. Handlers record into locals captured by reference, and the checks after `RunApp()`
 * read those locals once the program has ended. Most handlers finish with `EndDialog(IDCANCEL)` so
 * the run can return. Drag and drop is simulated by sending Qt events directly to the dialog's
 * widgets, and the converter hook is called directly.
 */
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <ostream>

#include "AppGuiTest.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using velorin_test::PrintTo;

using MainDialogTest = AppGuiTest;

// The focus on About matches its `BS_DEFPUSHBUTTON` style in the template. The system menu must
// end with a separator followed by the About entry.
TEST_F(MainDialogTest, StartsWithAnEmptyPathAndAnEmptyBar) {
    script.OnDialog([](CDialog& d) {
        CVelorin100Dlg& dlg = MainDialog(d);
        auto* window = qobject_cast<QDialog*>(AfxWidgetOf(d.m_hWnd));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Velorin-1.06");
        EXPECT_FALSE(window->windowIcon().isNull());
        EXPECT_EQ(EditText(d), "");
        EXPECT_TRUE(qobject_cast<QLineEdit*>(AfxWidgetOf(d.GetDlgItem(IDC_EDIT_MP3PATH)->m_hWnd))
                        ->isReadOnly());
        EXPECT_EQ(BarValue(dlg), 0.0f);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_BUTTON_ABOUT));

        CMenu* menu = d.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        const std::vector<CMenu::Item>& items = menu->Items();
        ASSERT_GE(items.size(), 2u);
        // Only the last two entries are checked, so any entries the system menu starts with may
        // vary.
        EXPECT_TRUE(items[items.size() - 2].separator);
        EXPECT_EQ(items.back().id, static_cast<UINT>(IDM_ABOUTBOX));
        EXPECT_EQ(items.back().text, "&About Velorin-1.00...");
        d.EndDialog(IDCANCEL);
    });
    RunApp();
}

// Two file dialog answers are queued. The first Open is accepted and shows the file; the second is
// cancelled, and the edit must still show the first path.
TEST_F(MainDialogTest, OpenShowsTheChosenPathAndCancelKeepsIt) {
    const TempDir dir;
    const std::string mp3 = dir.File("first.mp3");
    ASSERT_TRUE(WriteFileBytes(mp3, Bytes(16, 0)));
    FileDialogRecord asked;
    script
        .OnDialog([&](CDialog& d) {
            Click(d, IDC_BUTTON_OPEN);
            EXPECT_EQ(EditText(d), mp3);
            Click(d, IDC_BUTTON_OPEN);
            EXPECT_EQ(EditText(d), mp3);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord& record) {
            asked = record;
            return FileDialogAnswer::Accept(mp3);
        })
        .OnFileDialog([](const FileDialogRecord&) { return FileDialogAnswer::Cancel(); });
    RunApp();
    EXPECT_TRUE(asked.open);
    // Each recorded filter reads as a description followed by its pattern in parentheses.
    EXPECT_EQ(asked.nameFilters, std::vector<std::string>{"mp3 Files (*.mp3) (*.mp3)"});
}

// With these three arguments the dialog shows "music/song one.mp3", made absolute against the
// working directory, with its space kept.
TEST_F(MainDialogTest, StartedWithARelativePathShowsItInFull) {
    std::string shown;
    script.OnDialog([&](CDialog& d) {
        shown = EditText(d);
        d.EndDialog(IDCANCEL);
    });
    RunApp({"-x", "music/song one.mp3", "other.mp3"});
    EXPECT_EQ(shown, (std::filesystem::current_path() / "music/song one.mp3").string());
}

// What a drag and drop from a file manager ended in.
struct DropResult {
    // Whether the drag-enter event was accepted.
    bool entered{false};
    // The action left on the drop event after it was handled.
    Qt::DropAction action{Qt::IgnoreAction};
};

// Drags the URLs (or, with none, plain text) over the widget and drops them there. The drop
// comes even when the drag was refused: a refused drag must not change anything when it lands.
DropResult DragAndDrop(QWidget* target, const std::vector<QUrl>& urls, Qt::DropActions actions) {
    // Both events keep a pointer to this data, which is safe because `sendEvent` delivers them
    // synchronously while the data is still in scope.
    QMimeData data;
    // With no URLs, only text is offered; the `TextRefused` row uses this to check that non-URL
    // data is turned down.
    if (urls.empty())
        data.setText("/music/text.mp3");
    else
        data.setUrls(QList<QUrl>{urls.begin(), urls.end()});
    const QPoint at{4, 4};
    QDragEnterEvent enter{at, actions, &data, Qt::LeftButton, Qt::NoModifier};
    // Delivery is synchronous, so `isAccepted()` already holds the dialog's answer when the drop
    // is built.
    QCoreApplication::sendEvent(target, &enter);
    // A real drag never drops after a refused enter. Sending the drop anyway proves the drop
    // handler checks the data itself.
    QDropEvent drop{QPointF{at}, actions, &data, Qt::LeftButton, Qt::NoModifier};
    QCoreApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), drop.dropAction()};
}

// A file manager offers all three actions; an accepted drop must pick copy from among them.
constexpr Qt::DropActions kFileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
// Given on the command line, so every refused drop must leave exactly this path in the edit.
const std::string kStartedWith = "/music/before.mp3";

// Drops from a file manager: the first local MP3, or the first local file when none is one, takes
// the place of what the command line gave, on the dialog or on its read-only edit, whose drags go
// on to the dialog.
struct DropCase {
    const char* name;
    std::vector<QUrl> urls;
    bool overTheEdit;
    Qt::DropActions actions;
    // Empty when the drop is refused and the edit keeps its text.
    std::string shown;
};

// Fixture for the drop rows, each run against a fresh application.
class DropTest : public AppGuiTest, public testing::WithParamInterface<DropCase> {};

// A row counts as taken when its expected path is non-empty. In that case the enter must be
// accepted, the edit shows the row's path, and the drop action is copy. Otherwise the enter is
// refused and the edit keeps `kStartedWith`.
TEST_P(DropTest, DroppedFileIsShownAsIfOpened) {
    const DropCase& row = GetParam();
    DropResult result;
    std::string shown;
    script.OnDialog([&](CDialog& d) {
        result = DragAndDrop(
            AfxWidgetOf(row.overTheEdit ? d.GetDlgItem(IDC_EDIT_MP3PATH)->m_hWnd : d.m_hWnd),
            row.urls, row.actions);
        shown = EditText(d);
        d.EndDialog(IDCANCEL);
    });
    RunApp({kStartedWith.c_str()});
    // For example, `RemoteOnlyRefused` expects "", so `taken` is false: `entered` must be false
    // and the edit must still read "/music/before.mp3".
    const bool taken = !row.shown.empty();
    EXPECT_EQ(result.entered, taken);
    EXPECT_EQ(shown, taken ? row.shown : kStartedWith);
    if (taken) {
        // Copy is required even though move and link are also offered.
        EXPECT_EQ(result.action, Qt::CopyAction);
    }
}

// Longer than the edit's limit and than a Windows MAX_PATH buffer.
const std::string kLongPath = "/music/" + std::string(300, 'l') + ".mp3";

// `Mp3InCapitals` skips cover.jpg and picks B.MP3 over c.mp3, so the extension is matched
// regardless of case. `SpaceAndAccent` expects the percent-encoded URL to come back as a decoded
// UTF-8 path. `MoveOnlyRefused` offers no copy action, so even a local MP3 is refused.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    testing::Values(
        DropCase{"OneFile",
                 {QUrl::fromLocalFile("/music/dropped.mp3")},
                 false,
                 kFileManager,
                 "/music/dropped.mp3"},
        DropCase{"OverTheEdit",
                 {QUrl::fromLocalFile("/music/dropped.mp3")},
                 true,
                 kFileManager,
                 "/music/dropped.mp3"},
        DropCase{"FirstOfSeveral",
                 {QUrl::fromLocalFile("/music/a.mp3"), QUrl::fromLocalFile("/music/b.mp3")},
                 false,
                 kFileManager,
                 "/music/a.mp3"},
        DropCase{"Mp3AfterAnotherFile",
                 {QUrl::fromLocalFile("/music/notes.txt"), QUrl::fromLocalFile("/music/song.mp3")},
                 false,
                 kFileManager,
                 "/music/song.mp3"},
        DropCase{"Mp3InCapitals",
                 {QUrl::fromLocalFile("/music/cover.jpg"), QUrl::fromLocalFile("/music/B.MP3"),
                  QUrl::fromLocalFile("/music/c.mp3")},
                 false,
                 kFileManager,
                 "/music/B.MP3"},
        DropCase{"NoMp3TakesTheFirst",
                 {QUrl::fromLocalFile("/music/notes.txt"), QUrl::fromLocalFile("/music/x.wav")},
                 false,
                 kFileManager,
                 "/music/notes.txt"},
        DropCase{"RemoteBeforeLocalSkipped",
                 {QUrl{"https://example.com/x.mp3"}, QUrl::fromLocalFile("/music/b.mp3")},
                 false,
                 kFileManager,
                 "/music/b.mp3"},
        DropCase{"SpaceAndAccent",
                 {QUrl{"file:///music/caf%C3%A9%20song.mp3"}},
                 false,
                 kFileManager,
                 "/music/caf\xC3\xA9 song.mp3"},
        DropCase{"LongPathInFull",
                 {QUrl::fromLocalFile(QString::fromStdString(kLongPath))},
                 false,
                 kFileManager,
                 kLongPath},
        DropCase{"RemoteOnlyRefused", {QUrl{"https://example.com/x.mp3"}}, false, kFileManager, ""},
        DropCase{"RemoteOverTheEditRefused",
                 {QUrl{"https://example.com/x.mp3"}},
                 true,
                 kFileManager,
                 ""},
        DropCase{"TextRefused", {}, false, kFileManager, ""},
        DropCase{"MoveOnlyRefused",
                 {QUrl::fromLocalFile("/music/dropped.mp3")},
                 false,
                 Qt::MoveAction,
                 ""}),
    RowName{});

// While `DragAcceptFiles(FALSE)` is in force, the same local MP3 is refused and the text is kept.
// Once `DragAcceptFiles()` turns acceptance back on, the file is taken.
TEST_F(MainDialogTest, DropsStopWhileTheDialogRefusesFiles) {
    const std::vector<QUrl> urls{QUrl::fromLocalFile("/music/dropped.mp3")};
    std::vector<bool> entered;
    std::vector<std::string> shown;
    script.OnDialog([&](CDialog& d) {
        QWidget* window = AfxWidgetOf(d.m_hWnd);
        d.DragAcceptFiles(FALSE);
        entered.push_back(DragAndDrop(window, urls, kFileManager).entered);
        shown.push_back(EditText(d));
        d.DragAcceptFiles();
        entered.push_back(DragAndDrop(window, urls, kFileManager).entered);
        shown.push_back(EditText(d));
        d.EndDialog(IDCANCEL);
    });
    RunApp({kStartedWith.c_str()});
    EXPECT_EQ(entered, (std::vector<bool>{false, true}));
    EXPECT_EQ(shown, (std::vector<std::string>{kStartedWith, "/music/dropped.mp3"}));
}

// Convert with an empty path must show only an error box with an OK button, owned by the main
// dialog.
TEST_F(MainDialogTest, ConvertWithNothingOpenedAsksForAFile) {
    MessageBoxRecord box;
    HWND mainWindow = nullptr;
    script
        .OnDialog([&](CDialog& d) {
            // Kept so the box's owner can be compared after the run ends.
            mainWindow = d.m_hWnd;
            Click(d, IDC_BUTTON_CONVERT);
            d.EndDialog(IDCANCEL);
        })
        .OnMessageBox(RecordBox(box));
    RunApp();
    EXPECT_EQ(box.text, "Please open some mp3 file first.");
    EXPECT_EQ(box.icon, MessageBoxIcon::Error);
    EXPECT_EQ(box.caption, "Velorin-1.00");
    EXPECT_EQ(box.owner, mainWindow);
    EXPECT_EQ(box.buttons, std::vector<BoxButton>{BoxButton::Ok});
}

// After a file is opened, Convert asks for a save location. Cancelling that second file dialog
// must leave the bar where it was.
TEST_F(MainDialogTest, CancelledSaveConvertsNothingAndKeepsTheBar) {
    const TempDir dir;
    const std::string mp3 = dir.File("song.mp3");
    ASSERT_TRUE(WriteFileBytes(mp3, Bytes(16, 0)));
    FileDialogRecord asked;
    script
        .OnDialog([](CDialog& d) {
            CVelorin100Dlg& dlg = MainDialog(d);
            Click(d, IDC_BUTTON_OPEN);
            // A value other than 0 makes any reset of the bar by a cancelled conversion visible.
            dlg.m_progress.SetValue(42.0f);
            Click(d, IDC_BUTTON_CONVERT);
            EXPECT_EQ(BarValue(dlg), 42.0f);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(mp3); })
        .OnFileDialog([&](const FileDialogRecord& record) {
            asked = record;
            return FileDialogAnswer::Cancel();
        });
    RunApp();
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.nameFilters, std::vector<std::string>{"WAV Files (*.wav) (*.wav)"});
    EXPECT_EQ(asked.defaultSuffix, "wav");
}

// About from the button and from the system commands that carry its id in their high bits.
struct AboutCase {
    const char* name;
    int button;      // clicked when not 0
    UINT sysCommand; // sent when no button is clicked
    // Whether the About box is expected to appear.
    bool opensAbout;
};

class AboutTest : public AppGuiTest, public testing::WithParamInterface<AboutCase> {};

// The About box handler is registered only for rows that expect it. For the other rows, `about`
// stays empty, and an unexpected box would get no handler.
TEST_P(AboutTest, OpensTheAboutBoxOnlyForItsCommands) {
    std::vector<std::string> about;
    script.OnDialog([](CDialog& d) {
        // `GetParam` is static in GoogleTest's `WithParamInterface`, so this lambda can call it
        // without capturing anything.
        if (GetParam().button != 0)
            Click(d, GetParam().button);
        else
            d.SendMessage(WM_SYSCOMMAND, GetParam().sysCommand, 0);
        // Still running: the About box, closed by its own button, ended nothing else.
        EXPECT_NE(d.m_hWnd, nullptr);
        d.EndDialog(IDCANCEL);
    });
    if (GetParam().opensAbout) {
        script.OnDialog([&](CDialog& box) {
            auto* window = qobject_cast<QDialog*>(AfxWidgetOf(box.m_hWnd));
            about.push_back(window->windowTitle().toStdString());
            CString text;
            box.GetDlgItem(IDOK)->GetWindowText(text);
            about.push_back(text.GetString());
            EXPECT_EQ(CWnd::GetFocus(), box.GetDlgItem(IDOK));
            // The main dialog takes no input while the box is open.
            EXPECT_FALSE(AfxGetMainWnd()->IsWindowEnabled());
            // Closing with Return on the focused OK button checks that the keyboard reaches the
            // box's default button.
            QTest::keyClick(AfxWidgetOf(box.GetDlgItem(IDOK)->m_hWnd), Qt::Key_Return);
        });
    }
    RunApp();
    const std::vector<std::string> expected =
        GetParam().opensAbout ? std::vector<std::string>{"About Velorin-1.06", "OK"}
                              : std::vector<std::string>{};
    EXPECT_EQ(about, expected);
}

// The rows show that 0x0010 and 0x001F open the box, 0x10010 also opens it despite its extra high
// bit, and 0x0020 does not.
INSTANTIATE_TEST_SUITE_P(Commands, AboutTest,
                         testing::Values(AboutCase{"Button", IDC_BUTTON_ABOUT, 0, true},
                                         AboutCase{"SysCommand0x0010", 0, 0x0010, true},
                                         AboutCase{"SysCommand0x001F", 0, 0x001F, true},
                                         AboutCase{"HighBitsIgnored", 0, 0x10010, true},
                                         AboutCase{"SysCommand0x0020", 0, 0x0020, false}),
                         RowName{});

// What the keys do, with the focus on a given control.
struct KeyCase {
    const char* name;
    int focusId;
    Qt::Key key;
    bool opensAbout;
    bool endsDialog;
};

class DialogKeyTest : public AppGuiTest, public testing::WithParamInterface<KeyCase> {};

// Focuses one control and sends it a key. The About box is counted only when its handler runs, and
// the main dialog counts as ended if its handle is gone or its widget is hidden.
TEST_P(DialogKeyTest, KeysDoWhatTheTemplateMakesThemDo) {
    bool aboutOpened = false;
    bool ended = false;
    script.OnDialog([&](CDialog& d) {
        CWnd* target = d.GetDlgItem(GetParam().focusId);
        target->SetFocus();
        QTest::keyClick(AfxWidgetOf(target->m_hWnd), GetParam().key);
        // Either sign means the key closed the dialog, so both are accepted.
        ended = d.m_hWnd == nullptr || !AfxWidgetOf(d.m_hWnd)->isVisible();
        // Ending only a dialog that is still open keeps `EndDialog` from being called twice.
        if (!ended)
            d.EndDialog(IDCANCEL);
    });
    if (GetParam().opensAbout) {
        script.OnDialog([&](CDialog& box) {
            aboutOpened = true;
            box.EndDialog(IDOK);
        });
    }
    RunApp();
    EXPECT_EQ(aboutOpened, GetParam().opensAbout);
    EXPECT_EQ(ended, GetParam().endsDialog);
}

// Enter on the edit opens About because About is the template's default push button. Escape ends
// the dialog even with the focus on the edit.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeyTest,
    testing::Values(
        KeyCase{"EnterOnTheEditOpensAbout", IDC_EDIT_MP3PATH, Qt::Key_Return, true, false},
        KeyCase{"EnterOnAboutOpensAbout", IDC_BUTTON_ABOUT, Qt::Key_Return, true, false},
        KeyCase{"EnterOnCancelEnds", IDCANCEL, Qt::Key_Return, false, true},
        KeyCase{"EscapeEnds", IDC_EDIT_MP3PATH, Qt::Key_Escape, false, true}),
    RowName{});

// The hook's table: only progress moves the bar, and the answer is always 0.
struct HookCase {
    const char* name;
    UINT code;
    INT value;
    float bar;
};

class HookTest : public AppGuiTest, public testing::WithParamInterface<HookCase> {};

// The bar is set to 33 first. Then the hook is called with a null first argument and 7 as its
// last; it must return 0, and the bar must show the row's value.
TEST_P(HookTest, ProgressSetsTheBarAndOtherCodesLeaveIt) {
    script.OnDialog([](CDialog& d) {
        CVelorin100Dlg& dlg = MainDialog(d);
        dlg.m_progress.SetValue(33.0f);
        EXPECT_EQ(OnConverterNotify(nullptr, GetParam().code, GetParam().value, 7), 0);
        EXPECT_EQ(BarValue(dlg), GetParam().bar);
        d.EndDialog(IDCANCEL);
    });
    RunApp();
}

// In `OtherCode`, the value 50 is passed but the bar stays at 33, because only `NOTIFY_PROGRESS`
// moves it.
INSTANTIATE_TEST_SUITE_P(Codes, HookTest,
                         testing::Values(HookCase{"ProgressZero", NOTIFY_PROGRESS, 0, 0.0f},
                                         HookCase{"ProgressHundred", NOTIFY_PROGRESS, 100, 100.0f},
                                         HookCase{"ProgressHalf", NOTIFY_PROGRESS, 50, 50.0f},
                                         HookCase{"OtherCode", NOTIFY_PROGRESS + 1, 50, 33.0f},
                                         HookCase{"ZeroCode", 0, 100, 33.0f}),
                         RowName{});

// Minimises the dialog, renders its background, and computes where the icon belongs with
// `IconOffset` on the client size. Every fully opaque icon pixel must then appear unchanged at
// that offset.
TEST_F(MainDialogTest, MinimisedDialogDrawsTheApplicationIconCentred) {
    QImage drawn;
    QImage icon;
    int x = 0;
    int y = 0;
    script.OnDialog([&](CDialog& d) {
        d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(d.IsIconic());
        auto* window = qobject_cast<QDialog*>(AfxWidgetOf(d.m_hWnd));
        drawn = QImage{window->size(), QImage::Format_ARGB32};
        // Rendering into an image reads back what was painted without depending on the window
        // system's screen.
        window->render(&drawn, QPoint{}, QRegion{}, QWidget::DrawWindowBackground);
        const int size = GetSystemMetrics(SM_CXICON);
        icon = window->windowIcon().pixmap(size, size).toImage();
        CRect rect;
        d.GetClientRect(&rect);
        // The same helper the dialog uses, so the check follows its own placement rule.
        x = CVelorin100Dlg::IconOffset(rect.Width(), size);
        y = CVelorin100Dlg::IconOffset(rect.Height(), GetSystemMetrics(SM_CYICON));
        d.EndDialog(IDCANCEL);
    });
    RunApp();
    ASSERT_FALSE(icon.isNull());
    int opaque = 0;
    for (int iy = 0; iy < icon.height(); ++iy) {
        for (int ix = 0; ix < icon.width(); ++ix) {
            // Pixels that are not fully opaque blend with the background, so they cannot be
            // compared exactly.
            if (qAlpha(icon.pixel(ix, iy)) != 255)
                continue;
            ++opaque;
            ASSERT_EQ(drawn.pixel(x + ix, y + iy), icon.pixel(ix, iy)) << ix << "," << iy;
        }
    }
    // Without an opaque pixel, the loop would compare nothing and pass.
    EXPECT_GT(opaque, 0);
}

struct IconCase {
    const char* name;
    int client;
    int icon;
    int offset;
};

// No application is needed here: `IconOffset` is called as a static function.
class IconOffsetTest : public testing::TestWithParam<IconCase> {};

TEST_P(IconOffsetTest, CentresTruncatingTowardZero) {
    EXPECT_EQ(CVelorin100Dlg::IconOffset(GetParam().client, GetParam().icon), GetParam().offset);
}

// Each row fits (client - icon + 1) / 2 truncated toward zero: 5/2 gives 2, -31/2 gives -15, and
// 1/2 gives 0.
INSTANTIATE_TEST_SUITE_P(Sizes, IconOffsetTest,
                         testing::Values(IconCase{"Wider", 36, 32, 2},
                                         IconCase{"NoClientArea", 0, 32, -15},
                                         IconCase{"Equal", 32, 32, 0}),
                         RowName{});

} // namespace
