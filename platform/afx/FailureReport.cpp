#include "platform/afx/FailureReport.h"

#include <cassert>
#include <cerrno>
#include <cstdio>

#include "platform/afx/CWinApp.h"
#include "platform/afx/MessageBox.h"
#include "platform/res/afxres.h"

namespace {

// Before start-up has named the application (the entry function's own failure), the C
// library's copy of the name it was started as.
const char* ProgramName() noexcept {
    const CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pszExeName != nullptr && *app->m_pszExeName != '\0')
        return app->m_pszExeName;
    return program_invocation_short_name;
}

} // namespace

void AfxPrintError(const char* text) noexcept {
    // One call, so that the line reaches an unbuffered stderr in one write.
    std::fprintf(stderr, "%s: %s\n", ProgramName(), text);
}

void AfxPrintException(const std::exception_ptr& failure) noexcept {
    assert(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        AfxPrintError(error.what());
    } catch (...) {
        AfxPrintError("an exception of unknown type");
    }
}

void AfxReportInternalFailure(const std::exception_ptr& failure) noexcept {
    AfxPrintException(failure);
    try {
        AfxMessageBox(AFX_IDP_INTERNAL_FAILURE, MB_ICONERROR);
    } catch (...) {
        // The box could not be shown; the caller's failure path goes on without it.
    }
}
