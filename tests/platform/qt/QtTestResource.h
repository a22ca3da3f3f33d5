#pragma once

// Ids of the Qt layer tests' resource script, QtTests.rc.

#define IDD_CONVERTER 100
#define IDD_BOX 101
#define IDD_UNKNOWN_CONTROL 102
// No template has this id.
#define IDD_MISSING 199

#define IDR_MAINFRAME 128

#define IDC_PATH 1000
#define IDC_OPEN 1001
#define IDC_CONVERT 1002
#define IDC_ABOUT 1003
#define IDC_PROGRESS 1005
#define IDC_NOPREFIX 1010
#define IDC_PREFIXED 1011
