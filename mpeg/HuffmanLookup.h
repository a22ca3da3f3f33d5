#pragma once

#include <cstdint>

// One of Layer III's Huffman codes as the decoder's tree holds it, with a table in front that
// decodes a codeword of up to kLookupBits bits in one step. A longer codeword takes the table's
// step, then walks the tree bit by bit from the node the step reached, so that every codeword
// takes exactly the bits the tree walk alone would take.
struct HuffmanCode {
    static constexpr int kLookupBits = 8;
    // An entry of the table: the leaf and its length, or with kLonger, the node to walk on from.
    static constexpr std::uint16_t kLonger = 0x8000;
    static constexpr int kLengthShift = 8;
    static constexpr unsigned kLeafMask = 0xff;

    const short* tree;
    unsigned linbits;
    const std::uint16_t* lookup;

    // The leaf of the codeword at the top of `bits`, which holds at least as many bits as the
    // longest codeword; `length` receives how many it took. Bits past the codeword do not count.
    int Decode(std::uint64_t bits, int& length) const {
        const unsigned entry = lookup[bits >> (64 - kLookupBits)];
        if (!(entry & kLonger)) [[likely]] {
            length = static_cast<int>(entry >> kLengthShift);
            return static_cast<int>(entry & kLeafMask);
        }
        // A node holds minus the distance from its successor to its 1 branch; its 0 branch is
        // the successor.
        const short* node = tree + (entry & ~kLonger);
        int taken = kLookupBits;
        while (*node < 0) {
            const bool one = (bits << taken) >> 63;
            node += one ? 1 - *node : 1;
            ++taken;
        }
        length = taken;
        return *node;
    }
};

// The codes of the pairs of values, by the table number a granule's side information selects.
const HuffmanCode& PairCode(unsigned table);
// The codes of the quadruples of the count1 region, by count1table_select.
const HuffmanCode& QuadCode(unsigned table);
