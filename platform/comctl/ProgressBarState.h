#pragma once

#include <cstddef>

#include "platform/win32/WinTypes.h"

// What the ProgressBar persists: its extent and its range.
struct ProgressBarState {
    // In 0.01 mm. The default is the size the main dialog gives the bar at 96 dots per inch.
    LONG extentX = 3810;
    LONG extentY = 609;
    float minimum = 0.0f;
    float maximum = 100.0f;
};

// The persisted stream, all little-endian, 20 bytes; bytes after them are ignored:
//   0  magic 0x12344321
//   4  extent width  (signed 32-bit, 0.01 mm)
//   8  extent height (signed 32-bit, 0.01 mm)
//  12  minimum (IEEE 754 single)
//  16  maximum (IEEE 754 single)
constexpr std::size_t kProgressBarStateSize = 20;
constexpr DWORD kProgressBarStateMagic = 0x12344321;

// Reads the stream into state. False, with state untouched, when the stream is short, its magic
// is wrong, an extent is negative or the range is not finite with minimum below maximum.
bool ReadProgressBarState(const unsigned char* data, std::size_t size, ProgressBarState& state);
