/*
 * Builds a prefix table of kLookupBits bits for each of the decoder's pair and quad Huffman trees,
 * once on first use, and hands out HuffmanCode views of them. Fill walks every prefix down a tree,
 * Codes makes one lookup per distinct tree, and PairCode and QuadCode reach the single Codes
 * object through TheCodes.
 */
#include "HuffmanLookup.h"

#include <array>
#include <cstddef>
#include <iterator>

// The decoder's own trees: ours walk the very same ones.
#include "huffman.h"

namespace {

constexpr int kEntries = 1 << HuffmanCode::kLookupBits;
constexpr std::size_t kPairTables = std::size(ht);
constexpr std::size_t kQuadTables = std::size(htc);

using Lookup = std::array<std::uint16_t, kEntries>;

// Every prefix of kLookupBits bits, walked down the tree as the decoder walks it.
void Fill(const short* tree, Lookup& lookup) {
    for (unsigned prefix = 0; prefix < kEntries; ++prefix) {
        const short* node = tree;
        int taken = 0;
        while (*node < 0 && taken < HuffmanCode::kLookupBits) {
            // Bits are read from the prefix's top, so the first bit the decoder would read picks
            // the first branch.
            const bool one = (prefix >> (HuffmanCode::kLookupBits - 1 - taken)) & 1;
            node += one ? 1 - *node : 1;
            ++taken;
        }
        // A leaf packs its length above its value: value 5 reached after 3 bits gives 3 << 8 | 5,
        // that is 0x305. An unfinished walk stores kLonger with the node's offset from the tree's
        // start, where Decode goes on.
        lookup[prefix] =
            static_cast<std::uint16_t>(*node < 0 ? HuffmanCode::kLonger | (node - tree)
                                                 : taken << HuffmanCode::kLengthShift | *node);
    }
}

class Codes {
public:
    Codes() {
        for (std::size_t i = 0; i < kPairTables; ++i)
            m_pairs[i] = Make(ht[i]);
        for (std::size_t i = 0; i < kQuadTables; ++i)
            m_quads[i] = Make(htc[i]);
    }

    const HuffmanCode& Pair(unsigned table) const { return m_pairs[table]; }
    const HuffmanCode& Quad(unsigned table) const { return m_quads[table]; }

private:
    // Tables that differ only in their linbits share a tree, and so a lookup.
    HuffmanCode Make(const newhuff& code) {
        std::size_t i = 0;
        // Trees are matched by pointer, so tables that point to the same tree reuse its filled
        // lookup.
        while (i < m_trees && m_treeOf[i] != code.table)
            ++i;
        if (i == m_trees) {
            m_treeOf[i] = code.table;
            Fill(code.table, m_lookups[i]);
            ++m_trees;
        }
        return {code.table, code.linbits, m_lookups[i].data()};
    }

    std::array<HuffmanCode, kPairTables> m_pairs{};
    std::array<HuffmanCode, kQuadTables> m_quads{};
    // Sized as if every table had its own tree; only the first m_trees are filled.
    std::array<Lookup, kPairTables + kQuadTables> m_lookups{};
    std::array<const short*, kPairTables + kQuadTables> m_treeOf{};
    std::size_t m_trees = 0;
};

const Codes& TheCodes() {
    // Built on the first call; every later call returns the same object.
    static const Codes codes;
    return codes;
}

} // namespace

// table indexes the pair codes directly, so it must be below the number of entries in ht.
const HuffmanCode& PairCode(unsigned table) {
    return TheCodes().Pair(table);
}

const HuffmanCode& QuadCode(unsigned table) {
    return TheCodes().Quad(table);
}
