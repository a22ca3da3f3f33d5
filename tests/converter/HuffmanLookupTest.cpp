// The lookup in front of each of Layer III's Huffman trees decodes every codeword to the leaf the
// decoder's own walk down that tree reaches, from as many bits, whatever bits follow it.

#include "mpeg/HuffmanLookup.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct CodeRow {
    std::string name;
    const HuffmanCode* code;
};

std::vector<CodeRow> CodeRows() {
    std::vector<CodeRow> rows;
    for (unsigned table = 0; table < 32; ++table)
        rows.push_back({"PairTable" + std::to_string(table), &PairCode(table)});
    for (unsigned table = 0; table < 2; ++table)
        rows.push_back({"QuadTable" + std::to_string(table), &QuadCode(table)});
    return rows;
}

// A codeword as the decoder's walk finds it: the leaf, and the bits that lead there.
struct Codeword {
    int leaf;
    std::uint64_t path;
    int length;
};

// Every leaf of the tree. A node holds minus the distance from its successor to its 1 branch;
// the successor is its 0 branch.
void CollectLeaves(const short* tree, int node, std::uint64_t path, int length,
                   std::vector<Codeword>& leaves) {
    if (tree[node] >= 0) {
        leaves.push_back({tree[node], path, length});
        return;
    }
    CollectLeaves(tree, node + 1, path << 1, length + 1, leaves);
    CollectLeaves(tree, node + 1 - tree[node], path << 1 | 1, length + 1, leaves);
}

class HuffmanLookupTest : public testing::TestWithParam<CodeRow> {};

// A codeword shorter than the lookup owns every entry that starts with it: each one is tried,
// with bits after those that alternate, so that a decode reading past its codeword shows.
TEST_P(HuffmanLookupTest, DecodesEveryCodewordFromItsOwnBits) {
    const HuffmanCode& code = *GetParam().code;
    std::vector<Codeword> leaves;
    CollectLeaves(code.tree, 0, 0, 0, leaves);
    ASSERT_FALSE(leaves.empty());
    for (const Codeword& word : leaves) {
        const int filled =
            word.length < HuffmanCode::kLookupBits ? HuffmanCode::kLookupBits - word.length : 0;
        for (std::uint64_t fill = 0; fill < (std::uint64_t{1} << filled); ++fill) {
            for (const std::uint64_t after : {0x5555555555555555u, 0xaaaaaaaaaaaaaaaau}) {
                // At least the lookup's bits, so the shifts stay in range.
                const int known = word.length + filled;
                const std::uint64_t bits =
                    (word.path << filled | fill) << (64 - known) | after >> known;
                int length = -1;
                EXPECT_EQ(code.Decode(bits, length), word.leaf)
                    << "codeword " << word.path << " of " << word.length << " bits";
                EXPECT_EQ(length, word.length) << "codeword " << word.path;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, HuffmanLookupTest, testing::ValuesIn(CodeRows()), RowName{});

} // namespace
