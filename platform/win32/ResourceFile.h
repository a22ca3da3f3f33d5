#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ResourceId.h"
#include "WinTypes.h"

// An index over a compiled resource file (.res): a sequence of resource headers, each followed
// by its data. The file's bytes must outlive the index.
class ResourceFile {
public:
    // The index, or nothing when the bytes are not a well-formed 32-bit resource file.
    static std::optional<ResourceFile> Parse(std::span<const BYTE> bytes);

    // The data of the resource of that type and name (MAKEINTRESOURCE ordinals or strings,
    // strings compared without regard to ASCII case) in `language`, else in any language.
    std::optional<std::span<const BYTE>> Find(LPCSTR type, LPCSTR name, WORD language) const;

private:
    struct Entry {
        ResourceId type;
        ResourceId name;
        WORD language;
        std::span<const BYTE> data;
    };

    std::vector<Entry> m_entries;
};
