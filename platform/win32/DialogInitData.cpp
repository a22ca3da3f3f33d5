#include "DialogInitData.h"

#include "ResourceReader.h"

std::optional<std::vector<DialogInitEntry>> ParseDialogInitData(std::span<const BYTE> bytes) {
    ResourceReader reader{bytes};
    std::vector<DialogInitEntry> entries;
    // Each entry is {WORD control id, WORD message, DWORD length, bytes}; a zero control id
    // ends the list.
    for (;;) {
        DialogInitEntry entry;
        DWORD length = 0;
        if (!reader.Read(entry.controlId))
            return std::nullopt;
        if (entry.controlId == 0)
            return entries;
        if (!reader.Read(entry.message) || !reader.Read(length))
            return std::nullopt;
        const std::optional<std::span<const BYTE>> data = reader.ReadBytes(length);
        if (!data)
            return std::nullopt;
        entry.data.assign(data->begin(), data->end());
        entries.push_back(std::move(entry));
    }
}
