#pragma once

#include <vector>

#include "converter/ConverterNotify.h"

struct Notification {
    HMODULE module = nullptr;
    UINT code = 0;
    INT value = 0;
};

// Records what a conversion reports through its hook. The hook is a plain function, so the
// record is process-wide: Clear it before each conversion.
class NotifyLog {
public:
    static int Hook(HMODULE module, UINT code, INT value, INT extra);
    static void Clear();

    static const std::vector<Notification>& Entries();
    // The codes in order, without the progress reports.
    static std::vector<UINT> Milestones();
    // The values of the progress reports in order.
    static std::vector<int> Progress();
};
