/*
 * Keeps one process-wide visual manager, replaced by each successful SetDefaultManager call.
 */
#include "platform/afx/CMFCVisualManager.h"

#include <memory>

IMPLEMENT_DYNCREATE(CMFCVisualManager, CObject)
IMPLEMENT_DYNCREATE(CMFCVisualManagerWindows, CMFCVisualManager)

namespace {

std::unique_ptr<CMFCVisualManager>& Instance() {
    static std::unique_ptr<CMFCVisualManager> instance;
    return instance;
}

} // namespace

void CMFCVisualManager::SetDefaultManager(const CRuntimeClass* pRTI) {
    if (pRTI == nullptr || !pRTI->IsDerivedFrom(RUNTIME_CLASS(CMFCVisualManager)))
        return;
    // The object is held in a unique_ptr until the cast succeeds, so an object of another type is
    // deleted; on null or failure the current manager stays.
    std::unique_ptr<CObject> made{pRTI->CreateObject()};
    if (auto* manager = dynamic_cast<CMFCVisualManager*>(made.get())) {
        made.release();
        Instance().reset(manager);
    }
}
