// The cost of the progress bar: one MP3 converted through the main dialog on Qt's offscreen
// platform (Open and Save answered by a script, the result box closed at once) against
// velorin-convert on the same file, alternating, best of each.
//
//   bench-gui MP3 VELORIN_CONVERT WORK_DIR [ROUNDS]

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Velorin100App.h"
#include "platform/qt/AfxQtSession.h"
#include "platform/qt/QtWidgetPeer.h"
#include "res/resource.h"
#include "tests/support/qt/ModalScript.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void Click(CDialog& d, int id) {
    QTest::mouseClick(AfxWidgetOf(d.GetDlgItem(id)->m_hWnd), Qt::LeftButton);
}

// Seconds the Convert command took, from the click to the result box, or a negative number when
// the conversion did not succeed.
double ConvertThroughDialog(const std::string& mp3, const std::string& wav) {
    ModalScript script;
    Clock::time_point start;
    Clock::time_point boxShown;
    bool converted = false;
    script
        .OnDialog([&](CDialog& d) {
            Click(d, IDC_BUTTON_OPEN);
            Click(d, IDC_BUTTON_CONVERT);
            d.EndDialog(IDCANCEL);
        })
        .OnFileDialog([&](const FileDialogRecord&) { return FileDialogAnswer::Accept(mp3); })
        .OnFileDialog([&](const FileDialogRecord&) {
            // The clock starts once the user has named the WAV.
            start = Clock::now();
            return FileDialogAnswer::Accept(wav);
        })
        .OnMessageBox([&](const MessageBoxRecord& box) {
            boxShown = Clock::now();
            converted = box.text == "File successfully converted.";
            return BoxButton::Ok;
        });
    theApp.InitInstance();
    if (!script.Finished() || !script.Failures().empty() || !converted)
        return -1.0;
    return Seconds(boxShown - start);
}

double ConvertWithCli(const std::string& cli, const std::string& mp3, const std::string& wav) {
    const std::string command = "'" + cli + "' -o '" + wav + "' '" + mp3 + "' > /dev/null";
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    const Clock::time_point end = Clock::now();
    return status == 0 ? Seconds(end - start) : -1.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s MP3 VELORIN_CONVERT WORK_DIR [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string mp3 = argv[1];
    const std::string cli = argv[2];
    const std::string work = argv[3];
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;

    int qtArgc = 1;
    char name[] = "Velorin-1.00";
    char* qtArgv[] = {name, nullptr};
    QApplication application{qtArgc, qtArgv};
    const AfxQtSession session{name};

    double bestDialog = 1e30;
    double bestCli = 1e30;
    for (int round = 1; round <= rounds; ++round) {
        // A new name each round: an existing WAV would bring the overwrite prompt.
        const std::string suffix = std::to_string(round) + ".wav";
        const double cliTime = ConvertWithCli(cli, mp3, work + "/cli" + suffix);
        const double dialogTime = ConvertThroughDialog(mp3, work + "/dialog" + suffix);
        if (cliTime < 0 || dialogTime < 0) {
            std::fprintf(stderr, "bench-gui: a conversion failed in round %d\n", round);
            return 1;
        }
        std::printf("round %d: velorin-convert %.3f s, main dialog %.3f s\n", round, cliTime,
                    dialogTime);
        bestCli = std::min(bestCli, cliTime);
        bestDialog = std::min(bestDialog, dialogTime);
    }
    std::printf("best: velorin-convert %.3f s, main dialog %.3f s, ratio %.3fx (target <= 1.05x)\n",
                bestCli, bestDialog, bestDialog / bestCli);
    return 0;
}
