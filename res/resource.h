#pragma once

// Resource ids of Velorin.rc.

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_EDIT_MP3PATH 1000
#define IDC_BUTTON_OPEN 1001
#define IDC_BUTTON_CONVERT 1002
#define IDC_BUTTON_ABOUT 1003
#define IDC_PROGRESS 1005

// A system-menu command: Windows reserves the low four bits of those.
#define IDM_ABOUTBOX 0x0010
