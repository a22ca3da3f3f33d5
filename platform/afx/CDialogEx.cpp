/*
 * An empty message map passes every message on to CDialog.
 */
#include "platform/afx/CDialogEx.h"

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()

CDialogEx::CDialogEx(UINT nIDTemplate, CWnd* pParentWnd) : CDialog{nIDTemplate, pParentWnd} {}
