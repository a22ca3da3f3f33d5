/*
 * Keeps one handler for the process, each registration replacing the last; on loss it runs before
 * the error line.
 */
#include "platform/afx/DisplayLoss.h"

#include "platform/afx/FailureReport.h"

namespace {

void (*g_displayLostHandler)() = nullptr;

} // namespace

void AfxSetDisplayLostHandler(void (*handler)()) {
    g_displayLostHandler = handler;
}

void AfxOnDisplayLost() noexcept {
    if (g_displayLostHandler != nullptr)
        g_displayLostHandler();
    AfxPrintError("the connection to the display was lost");
}
