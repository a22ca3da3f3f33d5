#pragma once

// Ids of the framework tests' resource script, AfxTests.rc.

#define IDD_FORM 200
#define IDD_NO_DEFAULT 201
#define IDD_UNSUPPORTED_CLASS 202
#define IDD_UNKNOWN_CONTROL 203
#define IDD_REJECTED_STATE 204
#define IDD_ICON 205
// No template has this id.
#define IDD_MISSING 299

#define IDR_MAINFRAME 128

#define IDC_NAME 1000
#define IDC_APPLY 1001
#define IDC_CLOSE 1002
#define IDC_GAUGE 1005

#define IDS_TITLE 300
