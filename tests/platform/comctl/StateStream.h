#pragma once

#include <vector>

#include "platform/win32/WinTypes.h"

// A ProgressBar persisted stream with the given fields, written little-endian field by field.
std::vector<unsigned char> StateStream(DWORD magic, LONG extentX, LONG extentY, float minimum,
                                       float maximum);
