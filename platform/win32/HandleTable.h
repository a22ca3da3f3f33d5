#pragma once

#include <cstdint>
#include <map>
#include <utility>

// Objects of the layer by handle. Handles are numbers counted up from kFirst and never reused,
// so they fit in 32 bits and a stale one finds nothing; each kind has a range of its own, far
// from 0, so that none is mistaken for a null handle or a small id.
template <class Handle, class Value, std::uint32_t kFirst> class HandleTable {
public:
    Handle Add(Value value) {
        const std::uint32_t number = m_next++;
        m_values.emplace(number, std::move(value));
        return ToHandle(number);
    }

    Value* Find(Handle handle) {
        const auto found = m_values.find(Number(handle));
        return found == m_values.end() ? nullptr : &found->second;
    }

    // The value leaves the table before it is destroyed, so that its destructor may look the
    // table up.
    void Remove(Handle handle) {
        const auto found = m_values.find(Number(handle));
        if (found == m_values.end())
            return;
        [[maybe_unused]] const Value removed = std::move(found->second);
        m_values.erase(found);
    }

    // Calls visit(handle, value) for every entry, oldest first.
    template <class Visit> void ForEach(Visit visit) const {
        for (const auto& [number, value] : m_values)
            visit(ToHandle(number), value);
    }

private:
    static Handle ToHandle(std::uint32_t number) {
        return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(number));
    }
    // A value that does not fit in 32 bits is no handle of the table: 0 finds nothing.
    static std::uint32_t Number(Handle handle) {
        const auto value = reinterpret_cast<std::uintptr_t>(handle);
        return value > UINT32_MAX ? 0 : static_cast<std::uint32_t>(value);
    }

    std::map<std::uint32_t, Value> m_values;
    std::uint32_t m_next{kFirst};
};
