#pragma once

#include "platform/win32/Module.h"
#include "platform/win32/WinTypes.h"

// The hook a conversion reports through. The engine ignores what it returns.
typedef int (*ConverterNotifyProc)(HMODULE module, UINT code, INT value, INT extra);

// Notification codes. Only NOTIFY_PROGRESS carries a value: the percentage of the MP3 read.
constexpr UINT NOTIFY_START = 1025;
constexpr UINT NOTIFY_PROGRESS = 1026;
constexpr UINT NOTIFY_DONE = 1027;
constexpr UINT NOTIFY_READ_FAILED = 1028;
constexpr UINT NOTIFY_WRITE_OPEN_FAILED = 1029;
constexpr UINT NOTIFY_LAME_FAILED = 1030;
constexpr UINT NOTIFY_WRITE_FAILED = 1031;
constexpr UINT NOTIFY_NO_AUDIO = 1032;
constexpr UINT NOTIFY_NO_SAMPLES = 1033;
constexpr UINT NOTIFY_UNDECODABLE = 1034;

// Calls the hook, when there is one, on behalf of the running program.
inline void Notify(ConverterNotifyProc notify, UINT code, INT value = 0) {
    if (notify != nullptr)
        notify(GetModuleHandleA(nullptr), code, value, 0);
}
