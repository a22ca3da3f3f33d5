/*
 * Checks drop handles and the delivery of WM_DROPFILES. AfxCreateDropHandle makes an HDROP from a
 * list of paths. DragQueryFile answers the count, byte lengths or copies from it, and DragFinish
 * ends its use. The table runs each query against a 20-byte buffer filled with '#', so bytes left
 * untouched show. DropDialog turns drops on in OnInitDialog and reads each drop in two calls: the
 * length, then a copy with one byte more for the terminator. AfxOnDropFiles delivers a drop to a
 * window by handle.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "AfxTest.h"
#include "AfxTestResource.h"
#include "platform/afx/ShellApi.h"
#include "platform/afx/WindowEvents.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// Two files; the second path has a two-byte character, so its length in bytes is 13.
const std::vector<std::string> kDropped = {"/music/first.mp3", "/music/\xC3\xBC.mp3"};
// As the file index, this value asks for the number of files instead of a path.
constexpr UINT kCount = 0xFFFFFFFF;
// Three bytes more than the first path plus its terminator (17), so the '#' left after a full copy
// shows.
constexpr std::size_t kBufferBytes = 20;

struct QueryCase {
    const char* name;
    UINT iFile;
    bool withBuffer;
    UINT cch;
    UINT result;
    // The whole buffer afterwards, '|' standing for the terminator; it starts as all '#'.
    const char* buffer;
};

class DragQueryFileTest : public testing::TestWithParam<QueryCase> {};

TEST_P(DragQueryFileTest, AnswersFromTheDropsPaths) {
    const QueryCase& row = GetParam();
    // Every '\0' is then shown as '|', so the comparison below can see where the terminator was
    // written.
    std::string buffer(kBufferBytes, '#');
    const HDROP hDrop = AfxCreateDropHandle(kDropped);
    EXPECT_EQ(DragQueryFile(hDrop, row.iFile, row.withBuffer ? buffer.data() : nullptr, row.cch),
              row.result);
    DragFinish(hDrop);
    std::replace(buffer.begin(), buffer.end(), '\0', '|');
    EXPECT_EQ(buffer, row.buffer);
}

// Traced: with cch 7 only "/music" (6 bytes) fits before the terminator and 6 is returned; cch 1
// holds just the terminator and returns 0; cch 0 writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, DragQueryFileTest,
    testing::Values(
        QueryCase{"Count", kCount, false, 0, 2, "####################"},
        QueryCase{"CountIgnoresTheBuffer", kCount, true, kBufferBytes, 2, "####################"},
        QueryCase{"LengthWithoutTerminator", 0, false, 0, 16, "####################"},
        QueryCase{"LengthCountsBytes", 1, false, 0, 13, "####################"},
        QueryCase{"CopyThatFits", 0, true, kBufferBytes, 16, "/music/first.mp3|###"},
        QueryCase{"CopyExactlyFitting", 0, true, 17, 16, "/music/first.mp3|###"},
        QueryCase{"CopyCutToTheBuffer", 0, true, 7, 6, "/music|#############"},
        QueryCase{"OneByteHoldsOnlyTheTerminator", 0, true, 1, 0, "|###################"},
        QueryCase{"NoBytesNothingWritten", 0, true, 0, 0, "####################"},
        QueryCase{"IndexPastTheLast", 2, true, kBufferBytes, 0, "####################"},
        QueryCase{"LengthPastTheLast", 2, false, 0, 0, "####################"}),
    RowName{});

TEST(DropHandleTest, AnEmptyDropCountsNoFiles) {
    const HDROP hDrop = AfxCreateDropHandle({});
    EXPECT_EQ(DragQueryFile(hDrop, kCount, nullptr, 0), 0u);
    // Index 0 of an empty drop is past the last file, so its length reads 0.
    EXPECT_EQ(DragQueryFile(hDrop, 0, nullptr, 0), 0u);
    DragFinish(hDrop);
}

// Takes drops from OnInitDialog on and records the paths of each through DragQueryFile.
class DropDialog : public CDialog {
public:
    DropDialog() : CDialog{IDD_FORM} {}

    // One list of paths per drop, in arrival order.
    std::vector<std::vector<std::string>> drops;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // After the base initialisation; a window that never calls this takes no drops, as a test
        // below shows.
        DragAcceptFiles();
        return TRUE;
    }
    afx_msg void OnDropFiles(HDROP hDropInfo) {
        std::vector<std::string> paths;
        const UINT count = DragQueryFile(hDropInfo, kCount, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // Sized from the length query, which leaves out the terminator.
            std::string path(DragQueryFile(hDropInfo, i, nullptr, 0), '\0');
            // The + 1 leaves room for the terminator; with cch equal to the length the copy would
            // lose the last byte (cch 7 gives 6 bytes).
            DragQueryFile(hDropInfo, i, path.data(), static_cast<UINT>(path.size() + 1));
            paths.push_back(path);
        }
        drops.push_back(paths);
        // The handler ends use of the handle once all paths are read.
        DragFinish(hDropInfo);
    }

    DECLARE_MESSAGE_MAP()
};

// ON_WM_DROPFILES sends WM_DROPFILES to OnDropFiles.
BEGIN_MESSAGE_MAP(DropDialog, CDialog)
ON_WM_DROPFILES()
END_MESSAGE_MAP()

using DropFilesTest = AfxTest;

TEST_F(DropFilesTest, DroppedFilesReachTheMappedHandler) {
    DropDialog dialog;
    system.modalSteps.push_back([&](CDialog& d) {
        // Two drops in one step arrive and are recorded in this order.
        AfxOnDropFiles(d.m_hWnd, kDropped);
        AfxOnDropFiles(d.m_hWnd, {"/tmp/a.mp3"});
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.drops, (std::vector<std::vector<std::string>>{kDropped, {"/tmp/a.mp3"}}));
}

TEST_F(DropFilesTest, DragAcceptFilesTellsThePlatform) {
    DropDialog dialog;
    std::vector<bool> accepts;
    system.modalSteps.push_back([&](CDialog& d) {
        const auto& peer = PeerOf<FakeDialog>(&d);
        // True at first because OnInitDialog asked for drops.
        accepts.push_back(peer.acceptsFiles);
        d.DragAcceptFiles(FALSE);
        accepts.push_back(peer.acceptsFiles);
        d.DragAcceptFiles();
        accepts.push_back(peer.acceptsFiles);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(accepts, (std::vector<bool>{true, false, true}));
}

TEST_F(DropFilesTest, WindowsTakeNoDropsUnlessTheyAsk) {
    CDialog dialog{IDD_FORM};
    bool accepts = true;
    system.modalSteps.push_back([&](CDialog& d) {
        accepts = PeerOf<FakeDialog>(&d).acceptsFiles;
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // A plain CDialog never calls DragAcceptFiles, so its window refuses drops.
    EXPECT_FALSE(accepts);
}

TEST_F(DropFilesTest, ADropOnAGoneWindowIsDropped) {
    DropDialog dialog;
    HWND gone = nullptr;
    system.modalSteps.push_back([&](CDialog& d) {
        gone = d.m_hWnd;
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // Delivered after DoModal, when the handle's window is gone, so no handler runs.
    AfxOnDropFiles(gone, kDropped);
    EXPECT_TRUE(dialog.drops.empty());
}

} // namespace
