#include "platform/afx/WindowTable.h"

#include "platform/win32/HandleTable.h"

namespace {

using Table = HandleTable<HWND, WindowEntry, 0x00010000>;

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

HWND WindowTable::Allocate(WindowKind kind, HWND parent, int id, DWORD style) {
    WindowEntry entry;
    entry.kind = kind;
    entry.parent = parent;
    entry.id = id;
    entry.style = style;
    return TheTable().Add(std::move(entry));
}

WindowEntry* WindowTable::Find(HWND hwnd) {
    return TheTable().Find(hwnd);
}

void WindowTable::Remove(HWND hwnd) {
    TheTable().Remove(hwnd);
}

std::vector<HWND> WindowTable::Children(HWND parent) {
    std::vector<HWND> children;
    if (parent == nullptr)
        return children;
    TheTable().ForEach([&](HWND hwnd, const WindowEntry& entry) {
        if (entry.parent == parent)
            children.push_back(hwnd);
    });
    return children;
}
