#pragma once

#include <QPoint>
#include <QWidget>

#include "platform/afx/CMenu.h"

// Pops the menu up at `position` on the screen, over `parent`, and returns the id of the item
// chosen or 0 when the menu was dismissed. `window` is the handle the menu belongs to.
UINT RunPopupMenu(const CMenu& menu, QWidget* parent, QPoint position, HWND window);
