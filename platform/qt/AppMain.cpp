// The program's entry point belongs to the framework, as the application object's start-up
// does; a program links this object and defines no main of its own.
#include <QGuiApplication>

#include "platform/qt/WinMain.h"

int main(int argc, char** argv) {
    // The launcher entry's id, which Wayland compositors take as the window's app id and
    // launchers match windows to their entries by; Qt would otherwise make one from the
    // executable's name, cut at its first dot ("Velorin-1").
    QGuiApplication::setDesktopFileName(QStringLiteral("io.velorin.Velorin"));
    return AfxWinMain(argc, argv);
}
