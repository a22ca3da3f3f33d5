/*
 * Serves the program's resources from one registered .res image. RegisterProgramResources stores
 * the bytes, and the first lookup parses them into a ResourceFile that is kept for the rest of the
 * process. FindResourceData answers only for the program's own module. LoadStringA builds on it:
 * it finds the string table block of an id, walks the block's length-prefixed entries and copies
 * the string, cut to fit the caller's buffer.
 */
#include "Resources.h"

#include <cassert>
#include <cstring>
#include <string>

#include "Module.h"
#include "ResourceFile.h"
#include "ResourceReader.h"

namespace {

// A string table block holds 16 strings: ids 16(n-1) to 16n-1 are in the block named n.
constexpr UINT kStringsPerBlock = 16;

std::span<const BYTE>& RegisteredBytes() {
    // The span does not own the bytes, so they must stay valid for as long as lookups can happen.
    static std::span<const BYTE> bytes;
    return bytes;
}

// Indexed on the first look-up after registration; nothing before it.
const ResourceFile* ProgramResources() {
    if (RegisteredBytes().empty())
        return nullptr;
    // Parsed once, on the first call that finds bytes; a failed parse stays nullopt, and every
    // later lookup then finds nothing.
    static const std::optional<ResourceFile> index = ResourceFile::Parse(RegisteredBytes());
    return index ? &*index : nullptr;
}

bool IsProgram(HINSTANCE hInstance) {
    return hInstance == nullptr || hInstance == GetModuleHandleA(nullptr);
}

std::optional<std::string> StringFromTable(HINSTANCE hInstance, UINT uID) {
    if (uID > 0xFFFF)
        return std::nullopt;
    // For example, id 101 lies in block 101/16+1 = 7, at position 101%16 = 5.
    const std::optional<std::span<const BYTE>> block =
        FindResourceData(hInstance, RT_STRING, MAKEINTRESOURCE(uID / kStringsPerBlock + 1));
    if (!block)
        return std::nullopt;
    ResourceReader reader{*block};
    for (UINT index = 0;; ++index) {
        WORD length = 0;
        // Each entry is a 16-bit count of two-byte units followed by those units; if the data runs
        // out before the wanted position, the search ends with nothing.
        if (!reader.Read(length))
            return std::nullopt;
        if (index == uID % kStringsPerBlock)
            return reader.ReadCountedString(length);
        // Twice the count because each unit is two bytes; empty slots have a count of 0 and skip
        // nothing.
        if (!reader.Skip(2 * std::size_t{length}))
            return std::nullopt;
    }
}

// The longest prefix of `text` that fits in `capacity` bytes without splitting a character.
std::size_t FittingLength(const std::string& text, std::size_t capacity) {
    if (text.size() <= capacity)
        return text.size();
    std::size_t length = capacity;
    // Backs up over UTF-8 continuation bytes (10xxxxxx) at the cut: "aé" is 61 C3 A9, so capacity
    // 2 lands on A9 and gives length 1.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

void RegisterProgramResources(std::span<const BYTE> res) {
    assert(RegisteredBytes().empty());
    RegisteredBytes() = res;
}

std::optional<std::span<const BYTE>> FindResourceData(HINSTANCE hInstance, LPCSTR type, LPCSTR name,
                                                      WORD language) {
    const ResourceFile* resources = ProgramResources();
    if (!IsProgram(hInstance) || resources == nullptr)
        return std::nullopt;
    return resources->Find(type, name, language);
}

int LoadStringA(HINSTANCE hInstance, UINT uID, char* lpBuffer, int cchBufferMax) {
    if (lpBuffer == nullptr || cchBufferMax <= 0)
        return 0;
    const std::string text = StringFromTable(hInstance, uID).value_or(std::string{});
    // One byte is held back for the terminator, so a buffer of size 1 only ever receives the empty
    // string.
    const std::size_t length = FittingLength(text, static_cast<std::size_t>(cchBufferMax) - 1);
    std::memcpy(lpBuffer, text.data(), length);
    lpBuffer[length] = '\0';
    return static_cast<int>(length);
}
