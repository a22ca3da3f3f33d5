#pragma once

#include <QFont>
#include <optional>

#include "platform/win32/DialogTemplate.h"
#include "platform/win32/DialogUnits.h"

// The Qt font for a dialog template's font. "MS Shell Dlg" (and its "2") is the system's sans
// font. The size is in pixels at the screen's logical resolution, as Windows sizes a point
// font, scaled by the desktop's UI font size against Qt's default; no font means the
// application's.
QFont QtDialogFont(const std::optional<DialogFont>& font);

// The font's dialog base units, measured as Windows measures them.
DialogBaseUnits MeasureDialogBaseUnits(const QFont& font);
