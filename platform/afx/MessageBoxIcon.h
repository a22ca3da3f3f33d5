#pragma once

#include "platform/afx/WindowSystem.h"

// The icon AfxMessageBox shows for a message box type.
MessageBoxIcon MessageBoxIconFor(UINT nType);
