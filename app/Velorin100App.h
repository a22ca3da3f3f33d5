#pragma once

#include "platform/afx/Afx.h"

// The application: prepares the framework and runs the main dialog as its main window. The
// program ends when the dialog closes.
class CVelorin100App : public CWinApp {
public:
    CVelorin100App();
    ~CVelorin100App() override = default;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CVelorin100App theApp;
