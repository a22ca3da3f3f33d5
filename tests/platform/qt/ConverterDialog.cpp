/*
 * Routes the system command and three button clicks to handlers that append to events, exchanges
 * data with the path and the progress control, and adds an item to the system menu.
 */
#include "ConverterDialog.h"

BEGIN_MESSAGE_MAP(ConverterDialog, CDialogEx)
ON_WM_SYSCOMMAND()
ON_BN_CLICKED(IDC_ABOUT, &ConverterDialog::OnAbout)
ON_BN_CLICKED(IDC_OPEN, &ConverterDialog::OnOpen)
ON_BN_CLICKED(IDC_CONVERT, &ConverterDialog::OnConvert)
END_MESSAGE_MAP()

void ConverterDialog::DoDataExchange(CDataExchange* pDX) {
    CDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PATH, m_path);
    // Holds the path to at most 256 characters.
    DDV_MaxChars(pDX, m_path, 256);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BOOL ConverterDialog::OnInitDialog() {
    CDialogEx::OnInitDialog();
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, IDM_EXTRA, "&Extra...");
    }
    return TRUE;
}

void ConverterDialog::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows reserves the low four bits of a system command, so they are masked before comparing:
    // 0x0013 still matches IDM_EXTRA.
    if ((nID & 0xFFF0) == IDM_EXTRA) {
        events.push_back("extra");
        return;
    }
    events.push_back("sys " + std::to_string(nID));
    CDialogEx::OnSysCommand(nID, lParam);
}
