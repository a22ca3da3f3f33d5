#pragma once

// The CLSID dialog templates name the ProgressBar of the Windows Common Controls 6.0 by.
inline constexpr char CLSID_ProgressBar[] = "{35053A22-8589-11D1-B16A-00C0F0283628}";

// Registers the controls of this folder with the control registry. Calling it again is harmless.
void RegisterCommonControls();
