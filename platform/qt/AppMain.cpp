// The program's entry point belongs to the framework, as the application object's start-up
// does; a program links this object and defines no main of its own.
#include "platform/qt/WinMain.h"

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
