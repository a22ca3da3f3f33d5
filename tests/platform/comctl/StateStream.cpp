/*
 * Builds the bytes of a persisted progress bar state, five 32-bit fields each written low byte
 * first.
 */
#include "tests/platform/comctl/StateStream.h"

#include <bit>

namespace {

void PutU32Le(std::vector<unsigned char>& out, DWORD value) {
    for (int shift = 0; shift < 32; shift += 8) {
        // Low byte first: 0x01020304 yields the bytes 04 03 02 01.
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

} // namespace

std::vector<unsigned char> StateStream(DWORD magic, LONG extentX, LONG extentY, float minimum,
                                       float maximum) {
    std::vector<unsigned char> out;
    PutU32Le(out, magic);
    // The cast keeps the two's-complement bits, so -1 is written as FF FF FF FF; bit_cast likewise
    // keeps a float's exact bits.
    PutU32Le(out, static_cast<DWORD>(extentX));
    PutU32Le(out, static_cast<DWORD>(extentY));
    PutU32Le(out, std::bit_cast<DWORD>(minimum));
    PutU32Le(out, std::bit_cast<DWORD>(maximum));
    return out;
}
