#pragma once

#include "platform/afx/CString.h"

// What CWinApp::ParseCommandLine found on the program's command line.
class CCommandLineInfo {
public:
    // The file to open, as a full path; empty when the command line names none.
    CString m_strFileName;
};
