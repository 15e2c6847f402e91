// The open list against std::push_heap and std::pop_heap with the same order: the same entries
// in the same places after every push and pop, over many ties, so equal keys come off alike.
#include "Game/OpenHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct LargerUpper {
    bool operator()(uint64_t a, uint64_t b) const { return (a >> 32) > (b >> 32); }
};

TEST(OpenHeapTest, MovesEntriesExactlyAsTheStandardHeap) {
    const struct {
        uint32_t keys;  // distinct upper halves; few make many ties
        int operations;
    } rows[] = {{1, 300}, {3, 2000}, {50, 5000}, {1u << 30, 5000}};
    std::mt19937 random(31);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        OpenHeap heap;
        std::vector<uint64_t> oracle;
        for (int op = 0; op < row.operations; ++op) {
            // Pushes a little more often than pops, so the heap grows and shrinks.
            if (oracle.empty() || random() % 9 < 5) {
                const uint64_t entry = (static_cast<uint64_t>(random() % row.keys) << 32) | static_cast<uint32_t>(op);
                heap.Push(entry);
                oracle.push_back(entry);
                std::push_heap(oracle.begin(), oracle.end(), LargerUpper());
            } else {
                std::pop_heap(oracle.begin(), oracle.end(), LargerUpper());
                ASSERT_EQ(heap.Pop(), oracle.back()) << "operation " << op;
                oracle.pop_back();
            }
            ASSERT_EQ(heap.GetEntries(), oracle) << "operation " << op;
        }
        while (!oracle.empty()) {
            std::pop_heap(oracle.begin(), oracle.end(), LargerUpper());
            ASSERT_EQ(heap.Pop(), oracle.back());
            oracle.pop_back();
        }
        EXPECT_TRUE(heap.IsEmpty());
    }
}

} // namespace
