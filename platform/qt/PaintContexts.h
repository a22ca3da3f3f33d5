#pragma once

#include <QPainter>

#include "platform/win32/WinTypes.h"

// Device contexts by handle: each stands for a painter that is open while a window paints.
class PaintContexts {
public:
    static HDC Open(QPainter* painter);
    static void Close(HDC hdc);
    // The painter, or null for a handle that is not open.
    static QPainter* Find(HDC hdc);
};
