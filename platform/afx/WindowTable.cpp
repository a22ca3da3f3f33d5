#include "platform/afx/WindowTable.h"

#include <cstdint>
#include <map>

namespace {

// Far from 0, so that a handle is never mistaken for a null one or a small id.
constexpr std::uint32_t kFirstHandle = 0x00010000;

struct Table {
    std::map<std::uint32_t, WindowEntry> entries;
    std::uint32_t next{kFirstHandle};
};

Table& TheTable() {
    static Table table;
    return table;
}

std::uint32_t Number(HWND hwnd) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd));
}

} // namespace

HWND WindowTable::Allocate(WindowKind kind, HWND parent, int id, DWORD style) {
    Table& table = TheTable();
    const std::uint32_t number = table.next++;
    WindowEntry& entry = table.entries[number];
    entry.kind = kind;
    entry.parent = parent;
    entry.id = id;
    entry.style = style;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(number));
}

WindowEntry* WindowTable::Find(HWND hwnd) {
    Table& table = TheTable();
    const auto found = table.entries.find(Number(hwnd));
    return found == table.entries.end() ? nullptr : &found->second;
}

void WindowTable::Remove(HWND hwnd) {
    Table& table = TheTable();
    const auto found = table.entries.find(Number(hwnd));
    if (found == table.entries.end())
        return;
    // The peer may call back into the table while it is destroyed, so the entry leaves the
    // table first.
    WindowEntry entry = std::move(found->second);
    table.entries.erase(found);
}

std::vector<HWND> WindowTable::Children(HWND parent) {
    std::vector<HWND> children;
    for (const auto& [number, entry] : TheTable().entries) {
        if (entry.parent == parent && parent != nullptr)
            children.push_back(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(number)));
    }
    return children;
}
