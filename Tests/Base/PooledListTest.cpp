// PooledList: links after every kind of removal, first-match removal, node return.
#include "Base/MemoryManager.h"
#include "Base/PooledList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the addresses are used, as distinct values to store; the integers are never read or
// written.
int s_values[4];

std::vector<void*> Forward(const PooledList& list) {
    std::vector<void*> out;
    for (const PooledList::Node* n = list.GetHead(); n; n = n->next)
        out.push_back(n->value);
    return out;
}

// Follows the prev links from the tail but inserts at the front, so the result is in list order
// and can be compared with the same expectation as Forward.
std::vector<void*> Backward(const PooledList& list) {
    std::vector<void*> out;
    for (const PooledList::Node* n = list.GetTail(); n; n = n->prev)
        out.insert(out.begin(), n->value);
    return out;
}

TEST(PooledListTest, RemovingHeadTailMiddleAndOnlyKeepsLinks) {
    void* a = &s_values[0];
    void* b = &s_values[1];
    void* c = &s_values[2];
    struct Row { const char* name; void* removed; std::vector<void*> left; };
    const Row rows[] = {{"head", a, {b, c}}, {"middle", b, {a, c}}, {"tail", c, {a, b}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MemoryManager mm;
        PooledList list(&mm);
        for (void* v : {a, b, c})
            EXPECT_TRUE(list.PushBack(v));
        EXPECT_TRUE(list.Remove(r.removed));
        EXPECT_EQ(Forward(list), r.left);
        EXPECT_EQ(Backward(list), r.left);
        EXPECT_EQ(list.GetCount(), 2u);
        // r.left[0] is now the head of two, and r.left[1] then the only node, so each row ends
        // with both of these cases.
        EXPECT_TRUE(list.Remove(r.left[0]));
        EXPECT_TRUE(list.Remove(r.left[1]));
        EXPECT_EQ(list.GetHead(), nullptr);
        EXPECT_EQ(list.GetTail(), nullptr);
        EXPECT_EQ(list.GetCount(), 0u);
        // Nodes come from the manager given to the list, and each removal must return its node
        // there.
        EXPECT_EQ(mm.GetStats().blocksInUse[MemoryManager::ClassOfSize(sizeof(PooledList::Node))], 0u);
    }
}

TEST(PooledListTest, RemoveTakesTheFirstOfDuplicatesOnly) {
    MemoryManager mm;
    PooledList list(&mm);
    void* a = &s_values[0];
    void* b = &s_values[1];
    // Removing from an empty list reports false.
    EXPECT_FALSE(list.Remove(a));
    list.PushBack(a);
    list.PushBack(b);
    list.PushBack(a);
    const PooledList::Node* lastA = list.GetTail();
    EXPECT_TRUE(list.Remove(a));
    EXPECT_EQ(Forward(list), (std::vector<void*>{b, a}));
    // Comparing the node's address shows that the second copy's own node survived, still as the
    // tail.
    EXPECT_EQ(list.GetTail(), lastA);
    EXPECT_FALSE(list.Remove(&s_values[3]));
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST(PooledListTest, DestructorReturnsNodesToTheShared) {
    const int nodeClass = MemoryManager::ClassOfSize(sizeof(PooledList::Node));
    // A list built without a manager uses the shared one, where others may hold blocks of this
    // class, so only the difference is checked.
    const size_t before = g_memoryManager.GetStats().blocksInUse[nodeClass];
    {
        PooledList list;
        list.PushBack(&s_values[0]);
        list.PushBack(&s_values[1]);
        EXPECT_EQ(g_memoryManager.GetStats().blocksInUse[nodeClass], before + 2);
    }
    EXPECT_EQ(g_memoryManager.GetStats().blocksInUse[nodeClass], before);
}

} // namespace
