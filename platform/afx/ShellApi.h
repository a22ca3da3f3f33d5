#pragma once

#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

// The files of one drop, as WM_DROPFILES hands them to a window. The handle belongs to the
// message's handler, which frees it with DragFinish.

// With iFile 0xFFFFFFFF, the number of files. For file iFile: with a null buffer, the length of
// its path in bytes without the terminator; otherwise copies at most cch - 1 bytes of the path
// and a terminator, and returns the bytes copied. 0 for an index past the last file.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
void DragFinish(HDROP hDrop);

// A handle over the paths, made by the framework for the window they were dropped on.
HDROP AfxCreateDropHandle(std::vector<std::string> paths);
