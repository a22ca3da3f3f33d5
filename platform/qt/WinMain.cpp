#include "platform/qt/WinMain.h"

#include <QApplication>
#include <cstdlib>
#include <exception>

#include "platform/afx/CWinApp.h"
#include "platform/afx/FailureReport.h"
#include "platform/qt/AfxQtSession.h"
#include "platform/qt/DisplayLossWatch.h"

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return EXIT_FAILURE;
    // What the application throws ends here rather than in the caller's start-up code, with its
    // text on standard error; the process ends as one that failed.
    try {
        // Qt takes its own options, such as -platform, out of argc and argv.
        QApplication application{argc, argv};
        const AfxQtSession session{argc > 0 ? argv[0] : ""};
        const DisplayLossWatch displayLoss;
        app->InitCommandLine(argc, argv);
        app->InitInstance();
        return app->ExitInstance();
    } catch (...) {
        AfxPrintException(std::current_exception());
        return EXIT_FAILURE;
    }
}
