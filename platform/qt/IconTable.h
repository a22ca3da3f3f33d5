#pragma once

#include <QIcon>

#include "platform/win32/WinTypes.h"

// Icons by handle. An icon lives as long as the process, as the application never destroys
// the icons it loads.
class IconTable {
public:
    // The program's icon group `name` with every image it holds, or null when the group is
    // missing or none of its images can be read.
    static HICON Load(LPCSTR name);
    // The icon, or a null icon for an unknown handle.
    static QIcon Get(HICON icon);
};
