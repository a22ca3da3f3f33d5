/*
 * Every dwICC value is accepted; only the size field decides.
 */
#include "platform/afx/CommCtrl.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    return picce != nullptr && picce->dwSize == sizeof(INITCOMMONCONTROLSEX);
}
