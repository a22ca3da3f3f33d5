/*
 * Keeps the single application object in a global pointer and derives its names, help file path
 * and command-line file from what the entry function passes in. The name pointers stay null until
 * InitNames fills the member strings they point into.
 */
#include "platform/afx/CWinApp.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "platform/afx/MessageBox.h"
#include "platform/afx/WindowSystem.h"
#include "platform/res/afxres.h"

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// The constructor's assert allows one application object at a time; the destructor clears it
// again.
CWinApp* g_app = nullptr;

// Linux executables carry no extension; a Windows-style ".exe" is the only one taken off, so
// that "Velorin-1.00" keeps its version.
std::string WithoutExeExtension(const std::string& path) {
    constexpr std::string_view kExe = ".exe";
    // A path no longer than the extension, such as ".exe" alone, is kept whole.
    if (path.size() <= kExe.size())
        return path;
    const std::string tail = path.substr(path.size() - kExe.size());
    for (std::size_t i = 0; i < kExe.size(); ++i) {
        // Case-insensitive: "APP.EXE" becomes "APP".
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kExe[i])
            return path;
    }
    return path.substr(0, path.size() - kExe.size());
}

// "." parts go; ".." parts stay, since after a symbolic link they do not name the folder the
// path shows. A relative path stays as it is when the working directory is gone.
std::string FullPath(const std::string& path) {
    std::error_code error;
    // Links are not resolved: "./a/../b" under /home/u gives /home/u/a/../b.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    std::filesystem::path full;
    for (const std::filesystem::path& part : absolute) {
        if (part != ".")
            full /= part;
    }
    return full.string();
}

} // namespace

CWinApp::CWinApp(LPCSTR lpszAppName) {
    assert(g_app == nullptr);
    g_app = this;
    if (lpszAppName != nullptr) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName.c_str();
        m_appNameGiven = true;
    }
}

CWinApp::~CWinApp() {
    g_app = nullptr;
}

void CWinApp::InitNames(LPCSTR argv0, LPCSTR executablePath) {
    const std::string started = argv0 ? argv0 : "";
    // Only the file name of argv0 counts: "/usr/bin/app.exe" gives "app".
    m_exeName = WithoutExeExtension(std::filesystem::path{started}.filename().string());
    m_pszExeName = m_exeName.c_str();
    if (!m_appNameGiven) {
        m_appName = m_exeName;
        m_pszAppName = m_appName.c_str();
    }
    // The help file follows the full executable path instead: "/opt/app/tool" gives
    // "/opt/app/tool.HLP".
    m_helpFilePath = WithoutExeExtension(executablePath ? executablePath : "") + ".HLP";
    m_pszHelpFilePath = m_helpFilePath.c_str();
}

void CWinApp::InitCommandLine(int argc, const char* const* argv) {
    // Drops argv[0]; with argc zero the list is simply empty.
    m_arguments.assign(argv + std::min(argc, 1), argv + argc);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (const std::string& argument : m_arguments) {
        // Only the first remaining argument is taken; later ones are ignored.
        if (argument.empty() || argument.front() == '-')
            continue;
        rCmdInfo.m_strFileName = FullPath(argument).c_str();
        return;
    }
}

BOOL CWinApp::InitInstance() {
    if (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART)
        AfxGetWindowSystem().SetRestartOnSessionRestore(true);
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return AfxGetWindowSystem().LoadIcon(MAKEINTRESOURCE(nIDResource));
}

void CWinApp::OnHelp() {
    std::error_code error;
    // The error_code overload returns false instead of throwing when the path cannot be examined.
    if (std::filesystem::is_regular_file(m_helpFilePath, error) &&
        AfxGetWindowSystem().OpenDocument(m_helpFilePath))
        return;
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
    m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_registryKey.c_str();
    // Copies the application name pointer as it stands, so it is null if no name has been set yet.
    m_pszProfileName = m_pszAppName;
    AfxGetWindowSystem().SetSettingsOrganization(m_registryKey);
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}
