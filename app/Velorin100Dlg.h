#pragma once

#include "controls/CProgctrl1.h"
#include "converter/ConverterNotify.h"
#include "platform/afx/Afx.h"

// The main dialog: pick an MP3 file, convert it into a WAV file while the bar shows how much
// of the MP3 has been read, and open the About box.
class CVelorin100Dlg : public CDialogEx {
public:
    explicit CVelorin100Dlg(CWnd* pParent = nullptr);
    ~CVelorin100Dlg() override = default;

    // Where the minimised dialog draws its icon along one axis: centred, the halving
    // truncating toward zero as C's integer division does.
    static int IconOffset(int clientExtent, int iconExtent);

    // Takes the MP3 file to convert, as the Open button does; before the window exists the
    // path shows once the dialog opens.
    void SetMp3Path(LPCSTR lpszPath);

protected:
    HICON m_hIcon;
    CString m_strMp3Path;
    CString m_strWavPath;

public:
    // Public because the notification hook, a free function, moves it.
    CProgctrl1 m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnBnClickedButtonOpen();
    afx_msg void OnBnClickedButtonConvert();
    afx_msg void OnBnClickedButtonAbout();
    afx_msg void OnDropFiles(HDROP hDropInfo);

    DECLARE_MESSAGE_MAP()
};

// The conversion's notification hook: moves the main dialog's progress bar on every progress
// notification and ignores every other code. Always 0.
int OnConverterNotify(HMODULE hModule, UINT code, INT value, INT extra);
