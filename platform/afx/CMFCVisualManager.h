#pragma once

#include "platform/afx/CObject.h"

// The look of what the framework draws itself. This layer draws no elements of its own
// (toolbars, tabs, captions), so the manager only records the choice; windows keep the
// platform's native style either way.
class CMFCVisualManager : public CObject {
    DECLARE_DYNCREATE(CMFCVisualManager)

public:
    // Makes an object of pRTI, a class derived from CMFCVisualManager, the current manager.
    static void SetDefaultManager(const CRuntimeClass* pRTI);
};

// The native Windows look.
class CMFCVisualManagerWindows : public CMFCVisualManager {
    DECLARE_DYNCREATE(CMFCVisualManagerWindows)
};
