#include "platform/afx/WindowTable.h"

#include "platform/win32/HandleTable.h"

namespace {

using Table = HandleTable<HWND, WindowEntry, 0x00010000>;

// Made once and never destroyed: windows belong to the process, as on Windows, and go with it.
// exit() may come while windows are up (Qt's X11 plugin calls it from inside a modal loop when
// the display goes) and destroys static objects in an order nobody chooses: a global CWnd
// destroyed then still looks its window up, and objects in the stack frames exit() never
// unwinds still stand for theirs.
Table& TheTable() {
    static Table* const table = new Table;
    return *table;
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
