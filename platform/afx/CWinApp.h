#pragma once

#include <string>
#include <vector>

#include "platform/afx/AfxDefs.h"
#include "platform/afx/CCmdTarget.h"
#include "platform/afx/CCommandLineInfo.h"

class CWnd;

// The application: one global object of a class derived from CWinApp. The layer's entry
// function names it after the executable, calls InitInstance once and then ExitInstance, and
// ends the process with ExitInstance's result.
class CWinApp : public CCmdTarget {
public:
    // With no name, the entry function takes the executable's file name.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    ~CWinApp() override;

    CWnd* m_pMainWnd{nullptr};
    LPCSTR m_pszAppName{nullptr};
    LPCSTR m_pszExeName{nullptr};
    LPCSTR m_pszHelpFilePath{nullptr};
    LPCSTR m_pszRegistryKey{nullptr};
    LPCSTR m_pszProfileName{nullptr};
    DWORD m_dwRestartManagerSupportFlags{0};

    // Registers the program for a restart by the session manager when the restart flag is set.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    HICON LoadIcon(UINT nIDResource) const;

    // The first argument that is neither empty nor an option becomes the file name, made a full
    // path against the working directory as a file dialog would give it. Options begin with '-' (on
    // Windows also with '/', which begins a path here); the framework acts on none.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);

    // The help command: opens the help file named after the executable with the desktop's
    // handler, or says "Failed to launch help." when there is none or it cannot be opened.
    afx_msg void OnHelp();

    // Called by the entry function: the names that come from the executable. executablePath
    // is the program's full path; argv0 what it was started as.
    void InitNames(LPCSTR argv0, LPCSTR executablePath);
    // Called by the entry function: the arguments the platform did not take for itself,
    // argv[0] first.
    void InitCommandLine(int argc, const char* const* argv);

protected:
    // Settings would be kept under this organisation; nothing is written unless a setting is.
    void SetRegistryKey(LPCSTR lpszRegistryKey);

    DECLARE_MESSAGE_MAP()

private:
    std::string m_appName;
    std::string m_exeName;
    std::string m_helpFilePath;
    std::string m_registryKey;
    std::vector<std::string> m_arguments;
    bool m_appNameGiven{false};
};

CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
