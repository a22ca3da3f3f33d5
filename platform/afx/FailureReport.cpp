#include "platform/afx/FailureReport.h"

#include "platform/afx/MessageBox.h"
#include "platform/res/afxres.h"

void AfxReportInternalFailure() noexcept {
    try {
        AfxMessageBox(AFX_IDP_INTERNAL_FAILURE, MB_ICONERROR);
    } catch (...) {
        // The box could not be shown; the caller's failure path goes on without it.
    }
}
