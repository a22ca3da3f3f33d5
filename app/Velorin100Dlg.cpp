#include "app/Velorin100Dlg.h"

#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#include "app/AboutDlg.h"
#include "converter/AudioConverter.h"
#include "converter/PrintableName.h"
#include "platform/afx/FailureReport.h"
#include "res/resource.h"

namespace {

constexpr int kMaxMp3PathBytes = 256;

bool IsMp3Name(const std::string& path) {
    constexpr char kExtension[] = ".mp3";
    constexpr std::size_t kLength = sizeof kExtension - 1;
    return path.size() >= kLength &&
           strncasecmp(path.c_str() + path.size() - kLength, kExtension, kLength) == 0;
}

// The folder of a path, or "" when it names none.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The box does not say why a conversion failed; standard error keeps the engine's reason, with
// the system's where the engine's text does not carry it.
void PrintConversionFailure(const AudioConverter& converter) {
    std::string reason = converter.Message();
    // The engine's fatal texts end in a newline of their own.
    if (!reason.empty() && reason.back() == '\n')
        reason.pop_back();
    if (converter.SystemError() != 0) {
        const std::string system = std::strerror(converter.SystemError());
        if (reason.find(system) == std::string::npos)
            reason += ": " + system;
    }
    if (!converter.KeptOutput().empty())
        reason += "; the whole WAV is kept in " + converter.KeptOutput();
    // The reason quotes the file names, which may hold bytes that would act on a terminal.
    AfxPrintError(PrintableName(reason).c_str());
}

} // namespace

// The parent is not handed on: the dialog is the program's top-level window, with no owner.
CVelorin100Dlg::CVelorin100Dlg(CWnd*)
    : CDialogEx{IDD_MAIN_DIALOG}, m_hIcon{nullptr}, m_strMp3Path{""} {
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

int CVelorin100Dlg::IconOffset(int clientExtent, int iconExtent) {
    return (clientExtent - iconExtent + 1) / 2;
}

void CVelorin100Dlg::SetMp3Path(LPCSTR lpszPath) {
    m_strMp3Path = lpszPath;
    if (GetSafeHwnd() != nullptr)
        UpdateData(FALSE);
}

void CVelorin100Dlg::DoDataExchange(CDataExchange* pDX) {
    CDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EDIT_MP3PATH, m_strMp3Path);
    DDV_MaxChars(pDX, m_strMp3Path, kMaxMp3PathBytes);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BEGIN_MESSAGE_MAP(CVelorin100Dlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_BUTTON_OPEN, &CVelorin100Dlg::OnBnClickedButtonOpen)
ON_BN_CLICKED(IDC_BUTTON_CONVERT, &CVelorin100Dlg::OnBnClickedButtonConvert)
ON_BN_CLICKED(IDC_BUTTON_ABOUT, &CVelorin100Dlg::OnBnClickedButtonAbout)
ON_WM_DROPFILES()
END_MESSAGE_MAP()

BOOL CVelorin100Dlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    DragAcceptFiles();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // The handle travels as a 32-bit VT_I4 and is widened back.
    const HWND hProgress =
        reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<DWORD>(m_progress.GetHWnd())));
    SetWindowTheme(hProgress, L"", L"");
    m_progress.SetProperty7(1);
    m_progress.SetValue(0.0f);
    return TRUE;
}

void CVelorin100Dlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
        return;
    }
    CDialogEx::OnSysCommand(nID, lParam);
}

void CVelorin100Dlg::OnPaint() {
    if (!IsIconic()) {
        CDialogEx::OnPaint();
        return;
    }
    CPaintDC dc{this};
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    dc.DrawIcon(IconOffset(rect.Width(), cxIcon), IconOffset(rect.Height(), cyIcon), m_hIcon);
}

HCURSOR CVelorin100Dlg::OnQueryDragIcon() {
    return static_cast<HCURSOR>(m_hIcon);
}

void CVelorin100Dlg::OnBnClickedButtonAbout() {
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
}

void CVelorin100Dlg::OnBnClickedButtonOpen() {
    CFileDialog dlgFile{
        TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "mp3 Files (*.mp3)|*.mp3||",
        this, 0,       TRUE};
    if (dlgFile.DoModal() == IDOK)
        SetMp3Path(dlgFile.GetPathName());
}

// The first MP3 of the drop, or its first file when it holds none; each length is asked first so
// that no path is cut.
void CVelorin100Dlg::OnDropFiles(HDROP hDropInfo) {
    const UINT nFiles = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    std::string chosen;
    for (UINT i = 0; i < nFiles; ++i) {
        const UINT nLength = DragQueryFile(hDropInfo, i, nullptr, 0);
        std::vector<char> path(nLength + 1);
        DragQueryFile(hDropInfo, i, path.data(), nLength + 1);
        if (i == 0)
            chosen = path.data();
        if (IsMp3Name(path.data())) {
            chosen = path.data();
            break;
        }
    }
    if (!chosen.empty())
        SetMp3Path(chosen.c_str());
    DragFinish(hDropInfo);
}

void CVelorin100Dlg::OnBnClickedButtonConvert() {
    AudioConverter converter;
    // A refused over-long path has been warned about; the command goes on with it regardless.
    UpdateData(TRUE);
    m_strMp3Path.Trim();
    if (m_strMp3Path.IsEmpty()) {
        AfxMessageBox("Please open some mp3 file first.", MB_ICONERROR);
        return;
    }

    CFileDialog dlgFile{
        FALSE, "wav", "*.wav", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "WAV Files (*.wav)|*.wav||",
        this,  0,     TRUE};
    // An MP3 given by "Open with" or a drop has no folder the dialogs have used yet: the WAV
    // goes beside it rather than into whatever folder the program was started in.
    const std::string mp3Folder = FolderOf(static_cast<LPCSTR>(m_strMp3Path));
    if (!mp3Folder.empty())
        dlgFile.m_ofn.lpstrInitialDir = mp3Folder.c_str();
    if (dlgFile.DoModal() != IDOK)
        return;
    m_strWavPath = dlgFile.GetPathName();
    if (converter.ConvertFile(m_strMp3Path, m_strWavPath, OnConverterNotify) == CONVERT_OK) {
        AfxMessageBox("File successfully converted.", MB_OK);
    } else {
        PrintConversionFailure(converter);
        AfxMessageBox("Error occured.", MB_ICONERROR);
    }
    m_progress.SetValue(0.0f);
}

int OnConverterNotify(HMODULE, UINT code, INT value, INT) {
    auto* pDlg = static_cast<CVelorin100Dlg*>(AfxGetMainWnd());
    // The value is read as an unsigned 32-bit percentage, then made the float the control takes.
    if (code == NOTIFY_PROGRESS)
        pDlg->m_progress.SetValue(static_cast<float>(static_cast<UINT>(value)));
    return 0;
}
