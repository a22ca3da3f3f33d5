#pragma once

#include "platform/afx/CDialog.h"

// The framework's extended dialog; it looks and behaves as CDialog here.
class CDialogEx : public CDialog {
public:
    explicit CDialogEx(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    DECLARE_MESSAGE_MAP()
};
