/*
 * Checks what each kind of modal leaves behind in the dialog it was opened from once it closes.
 * The modal is a message box, a file dialog or a nested dialog. It must give the focus back to the
 * control that had it and repaint the uncovered window before the caller's next line runs.
 * RunModalFrom turns the row's Modal into a script step and the call that opens it. It runs the
 * test's closing callback inside that step, just before answering. PaintCounter counts paint
 * events through an event filter on the watched widget.
 */
#include <QAbstractButton>
#include <QPointer>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "ConverterDialog.h"
#include "GuiTest.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count{0};

protected:
    // Returns false so every event still reaches the widget; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

enum class Modal { MessageBox, FileDialog, Dialog };

struct ModalCase {
    const char* name;
    Modal modal;
};

class ModalCloseTest : public GuiTest, public testing::WithParamInterface<ModalCase> {
protected:
    // Runs the row's modal from a command of `owner`; `closing` runs inside it, just before the
    // user closes it.
    void RunModalFrom(CDialog& owner, const std::function<void()>& closing) {
        switch (GetParam().modal) {
        case Modal::MessageBox:
            // The step captures closing by reference, which holds because each modal runs to its
            // end before RunModalFrom returns.
            script.OnMessageBox([&](const MessageBoxRecord&) {
                closing();
                return BoxButton::Ok;
            });
            AfxMessageBox("Error occured.", MB_ICONERROR);
            return;
        case Modal::FileDialog: {
            script.OnFileDialog([&](const FileDialogRecord&) {
                closing();
                return FileDialogAnswer::Cancel();
            });
            CFileDialog open{TRUE, nullptr, nullptr, 0, "mp3 Files (*.mp3)|*.mp3||", &owner};
            open.DoModal();
            return;
        }
        case Modal::Dialog: {
            script.OnDialog([&](CDialog& box) {
                closing();
                box.EndDialog(IDOK);
            });
            CDialog box{IDD_BOX};
            box.DoModal();
            return;
        }
        }
    }
};

TEST_P(ModalCloseTest, GivesTheFocusBackToTheControlThatHadIt) {
    ConverterDialog main;
    AfxGetApp()->m_pMainWnd = &main;
    bool focusedBefore = false;
    bool focusedAfter = false;
    script.OnDialog([&](CDialog& d) {
        QWidget* convert = WidgetOf<QWidget>(d.GetDlgItem(IDC_CONVERT));
        convert->setFocus();
        focusedBefore = FocusWidget() == convert;
        // An empty callback: this test only needs the modal to open and close over the focused
        // button.
        RunModalFrom(d, [] {});
        // The window system activates the window a moment later, with or without a window
        // manager.
        focusedAfter =
            QTest::qWaitFor([&] { return QApplication::focusWidget() == convert; }, 5000);
        d.EndDialog(IDCANCEL);
    });
    main.DoModal();
    EXPECT_TRUE(focusedBefore);
    EXPECT_TRUE(focusedAfter);
}

TEST_P(ModalCloseTest, PaintsTheWindowItUncoveredBeforeTheCallerGoesOn) {
    ConverterDialog main;
    AfxGetApp()->m_pMainWnd = &main;
    int paintedBeforeClosing = -1;
    int paintedAfter = -1;
    script.OnDialog([&](CDialog& d) {
        // The counter lives on the step's stack, so its filter stays installed only while this
        // step runs.
        PaintCounter counter{WidgetOf<QWidget>(&d)};
        RunModalFrom(d, [&] { paintedBeforeClosing = counter.count; });
        // Nothing runs the event loop between the modal's end and here.
        paintedAfter = counter.count;
        d.EndDialog(IDCANCEL);
    });
    main.DoModal();
    // paintedBeforeClosing stays -1 if the callback never ran. The GT check then demands at least
    // one paint between the modal closing and the caller's next line.
    EXPECT_GE(paintedBeforeClosing, 0);
    EXPECT_GT(paintedAfter, paintedBeforeClosing);
}

// The AboutBox row runs a nested CDialog on IDD_BOX.
INSTANTIATE_TEST_SUITE_P(Modals, ModalCloseTest,
                         testing::Values(ModalCase{"MessageBox", Modal::MessageBox},
                                         ModalCase{"FileDialog", Modal::FileDialog},
                                         ModalCase{"AboutBox", Modal::Dialog}),
                         RowName{});

} // namespace
