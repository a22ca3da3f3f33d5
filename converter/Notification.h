#pragma once

#include "converter/ConverterNotify.h"
#include "platform/win32/Module.h"

// Calls the hook, when there is one, on behalf of the running program.
inline void Notify(ConverterNotifyProc notify, UINT code, INT value = 0) {
    if (notify != nullptr)
        notify(GetModuleHandleA(nullptr), code, value, 0);
}
