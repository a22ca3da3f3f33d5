#pragma once

// Ids of the resource tests' script, test.rc.

#define IDD_TEST 100
#define IDR_MAINFRAME 128
#define IDR_BROKEN_ICON 129
#define IDC_PATH 1000
#define IDC_PROGRESS 1001

// Strings 0x100 to 0x10F share one string table block; 0x102 is left out of it.
#define IDS_GREETING 0x100
#define IDS_EMPTY 0x101
#define IDS_MISSING 0x102
#define IDS_ACCENTS 0x103
#define IDS_CLEF 0x104
#define IDS_LAST_IN_BLOCK 0x10F
// No block holds 0x200.
#define IDS_NO_BLOCK 0x200
// The block holding 0x300, (0x300 >> 4) + 1, is written by hand and is cut short. (The
// resource compiler has no shift operator.)
#define IDS_CUT_SHORT 0x300
#define IDS_CUT_SHORT_BLOCK 0x31
