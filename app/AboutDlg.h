#pragma once

#include "platform/afx/Afx.h"

// The About box: the application icon, the name with its version and one line about the
// program. The template does everything; the class adds nothing to the framework's dialog.
class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();
    ~CAboutDlg() override = default;

protected:
    DECLARE_MESSAGE_MAP()
};
