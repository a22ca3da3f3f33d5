#include "platform/comctl/ControlRegistry.h"

#include <cassert>
#include <string>
#include <unordered_map>

namespace {

// CLSIDs are hexadecimal, so upper-casing the ASCII letters is enough to compare them; the
// locale's rules stay out of it.
std::string CanonicalClsid(const char* clsid) {
    std::string key{clsid};
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

std::unordered_map<std::string, ControlFactory>& Factories() {
    static std::unordered_map<std::string, ControlFactory> factories;
    return factories;
}

} // namespace

void RegisterControl(const char* clsid, ControlFactory factory) {
    assert(clsid != nullptr && factory != nullptr);
    Factories()[CanonicalClsid(clsid)] = factory;
}

std::unique_ptr<HostedControl> CreateControl(const char* clsid) {
    if (clsid == nullptr) {
        return nullptr;
    }
    const auto found = Factories().find(CanonicalClsid(clsid));
    if (found == Factories().end()) {
        return nullptr;
    }
    return found->second();
}
