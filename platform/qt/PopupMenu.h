#pragma once

#include <QPoint>
#include <QWidget>

#include "platform/afx/CMenu.h"

// Pops the menu up at `position` on the screen, over `parent`, and returns the id of the item
// chosen or 0 when the menu was dismissed. Each item's QAction carries the item's id as its
// data(), which is also how a test reads the live menu through the modal hook.
UINT RunPopupMenu(const CMenu& menu, QWidget* parent, QPoint position);
