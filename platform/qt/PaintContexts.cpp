#include "platform/qt/PaintContexts.h"

#include <cstdint>
#include <map>

namespace {

constexpr std::uintptr_t kFirstContext = 0x00030000;

struct Contexts {
    std::map<std::uintptr_t, QPainter*> painters;
    std::uintptr_t next{kFirstContext};
};

Contexts& TheContexts() {
    static Contexts contexts;
    return contexts;
}

} // namespace

HDC PaintContexts::Open(QPainter* painter) {
    Contexts& contexts = TheContexts();
    const std::uintptr_t number = contexts.next++;
    contexts.painters[number] = painter;
    return reinterpret_cast<HDC>(number);
}

void PaintContexts::Close(HDC hdc) {
    TheContexts().painters.erase(reinterpret_cast<std::uintptr_t>(hdc));
}

QPainter* PaintContexts::Find(HDC hdc) {
    const auto& painters = TheContexts().painters;
    const auto found = painters.find(reinterpret_cast<std::uintptr_t>(hdc));
    return found == painters.end() ? nullptr : found->second;
}
