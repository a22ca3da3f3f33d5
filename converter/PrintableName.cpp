/*
 * Walks the name a byte at a time. Printable ASCII and whole UTF-8 characters are copied, and a
 * backslash is doubled. Every other byte, C1 controls included, goes through Escape. Utf8Length
 * decides what counts as a character, so a stray continuation byte or a cut-off sequence is
 * escaped one byte at a time.
 */
#include "converter/PrintableName.h"

#include <cstddef>
#include <cstdio>

namespace {

// How long the UTF-8 sequence that starts at name[at] is, checked whole; 0 when it is not one.
std::size_t Utf8Length(const std::string& name, std::size_t at) {
    const auto lead = static_cast<unsigned char>(name[at]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0                 ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 0;
    // A sequence cut off by the end of the name is no character.
    if (length == 0 || at + length > name.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(name[at + i]) & 0xC0) != 0x80)
            return 0;
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no characters.
    const auto second = static_cast<unsigned char>(name[at + 1]);
    // For example, E0 9F BF would spell U+07FF, which fits in two bytes, and ED A0 80 would spell
    // the surrogate U+D800.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

void Escape(std::string& out, unsigned char byte) {
    switch (byte) {
    case '\a':
        out += "\\a";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\v':
        out += "\\v";
        return;
    default: {
        char octal[5];
        // Any other byte becomes a backslash and three octal digits: ESC (27) gives \033 and 0xFF
        // gives \377. Five chars hold those four and the terminator.
        std::snprintf(octal, sizeof octal, "\\%03o", byte);
        out += octal;
    }
    }
}

} // namespace

std::string PrintableName(const std::string& name) {
    std::string out;
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (byte == '\\') {
            out += "\\\\";
            ++at;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += name[at++];
        } else if (const std::size_t length = byte >= 0x80 ? Utf8Length(name, at) : 0; length > 0) {
            // C1 controls (U+0080 to U+009F) act on terminals as their 7-bit forms do.
            const bool c1 = byte == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0;
            if (c1) {
                Escape(out, byte);
                Escape(out, static_cast<unsigned char>(name[at + 1]));
            } else {
                out.append(name, at, length);
            }
            at += length;
        } else {
            Escape(out, byte);
            ++at;
        }
    }
    return out;
}
