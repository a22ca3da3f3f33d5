#pragma once

#include <string>
#include <vector>

#include "QtTestResource.h"
#include "platform/afx/Afx.h"

// A dialog over the converter template, written as an application writes one: data exchange
// with the path and the progress control, an item appended to the system menu, handlers that
// record what reached them.
class ConverterDialog : public CDialogEx {
public:
    static constexpr UINT IDM_EXTRA = 0x0010;

    ConverterDialog() : CDialogEx{IDD_CONVERTER} {}

    std::vector<std::string> events;
    CString m_path;
    CWnd m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnAbout() { events.push_back("about"); }
    afx_msg void OnOpen() { events.push_back("open"); }
    afx_msg void OnConvert() { events.push_back("convert"); }

    DECLARE_MESSAGE_MAP()
};
