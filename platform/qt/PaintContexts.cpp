/*
 * Gives each open painter an HDC from its own handle range in a process-wide table, and Find
 * returns null once Close has removed that handle.
 */
#include "platform/qt/PaintContexts.h"

#include "platform/win32/HandleTable.h"

namespace {

using Contexts = HandleTable<HDC, QPainter*, 0x00030000>;

Contexts& TheContexts() {
    static Contexts contexts;
    return contexts;
}

} // namespace

HDC PaintContexts::Open(QPainter* painter) {
    return TheContexts().Add(painter);
}

void PaintContexts::Close(HDC hdc) {
    TheContexts().Remove(hdc);
}

QPainter* PaintContexts::Find(HDC hdc) {
    QPainter** found = TheContexts().Find(hdc);
    return found ? *found : nullptr;
}
