// The memory manager's invariants on standalone instances: size classes, chunk growth, LIFO
// reuse, zero on free, alignment, the large-block list and misuse detection.
#include "Base/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(MemoryManagerTest, SizesMapToClassesThroughTheTagByte) {
    struct Row { size_t size; int cls; };
    // The classes double from 4 bytes to 128, and each limit is tried together with the size just
    // above it. Size 0 still gets a block of the smallest class; from 129 bytes on a block is
    // large, class -1.
    const Row rows[] = {{0, 0},  {1, 0},  {4, 0},  {5, 1},  {8, 1},   {9, 2},   {16, 2},
                        {17, 3}, {32, 3}, {33, 4}, {64, 4}, {65, 5}, {128, 5}, {129, -1},
                        {4096, -1}};
    MemoryManager mm;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        EXPECT_EQ(MemoryManager::ClassOfSize(r.size), r.cls);
        void* p = mm.Allocate(r.size);
        EXPECT_EQ(mm.GetBlockClass(p), r.cls);
        const int tag = static_cast<uint8_t*>(p)[-1];
        // The byte in front of the block tells its class: bit 0 is set for every block, and a
        // pooled one adds the bit 2 << class. Class 3 gives 1 | 16 = 17, a large block just 1.
        EXPECT_EQ(tag, r.cls < 0 ? 1 : (1 | (2 << r.cls)));
        mm.Free(p);
    }
}

TEST(MemoryManagerTest, EveryBlockIsAlignedAndUsable) {
    MemoryManager mm;
    std::vector<void*> blocks;
    // The range runs through all pooled classes and on into large blocks, so both kinds are held
    // to 16-byte alignment.
    for (size_t size = 0; size <= 300; ++size) {
        void* p = mm.Allocate(size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        std::memset(p, 0xAB, size);
        blocks.push_back(p);
    }
    // Freeing zeroes pooled blocks; the neighbours' bytes must have survived every memset.
    for (size_t size = 0; size < blocks.size(); ++size) {
        const uint8_t* bytes = static_cast<uint8_t*>(blocks[size]);
        EXPECT_TRUE(std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0xAB; })) << size;
        mm.Free(blocks[size]);
    }
    const MemoryManager::Stats stats = mm.GetStats();
    for (int c = 0; c < MemoryManager::kClassCount; ++c)
        EXPECT_EQ(stats.blocksInUse[c], 0u) << c;
    EXPECT_EQ(stats.largeBlocks, 0u);
}

TEST(MemoryManagerTest, ChunkOf512GrowsOnTheNextAndReuseIsLifo) {
    MemoryManager mm;
    std::vector<void*> blocks;
    // 24 bytes belong to class 3, which serves 17 to 32. The 512 requests use up exactly one
    // chunk, and the next one has to add a second.
    for (int i = 0; i < 512; ++i)
        blocks.push_back(mm.Allocate(24));
    EXPECT_EQ(mm.GetStats().chunks[3], 1u);
    // A fresh chunk hands out its blocks from the highest address down.
    EXPECT_GT(blocks[0], blocks[1]);
    blocks.push_back(mm.Allocate(24));
    EXPECT_EQ(mm.GetStats().chunks[3], 2u);
    EXPECT_EQ(mm.GetStats().blocksInUse[3], 513u);

    void* a = blocks[100];
    void* b = blocks[200];
    mm.Free(a);
    mm.Free(b);
    // 17 and 32 bytes share the class of the freed blocks. b was freed last and comes back first,
    // then a.
    EXPECT_EQ(mm.Allocate(17), b);
    EXPECT_EQ(mm.Allocate(32), a);
    EXPECT_EQ(mm.GetStats().chunks[3], 2u);
    // a and b were handed out again at their old addresses, so the vector lists 513 live blocks
    // and each is freed once.
    for (void* p : blocks)
        mm.Free(p);
}

TEST(MemoryManagerTest, ReusedBlockReadsZero) {
    MemoryManager mm;
    for (size_t size : {4u, 8u, 16u, 40u, 128u}) {
        SCOPED_TRACE(size);
        uint8_t* p = static_cast<uint8_t*>(mm.Allocate(size));
        std::memset(p, 0xFF, size);
        mm.Free(p);
        uint8_t* again = static_cast<uint8_t*>(mm.Allocate(size));
        // Reuse is last in, first out, so the same address must return. Without that the zero
        // check would read a block that was never filled with 0xFF.
        ASSERT_EQ(again, p);
        EXPECT_TRUE(std::all_of(again, again + size, [](uint8_t b) { return b == 0; }));
        mm.Free(again);
    }
}

TEST(MemoryManagerTest, LargeListStaysConsistentForEveryFreeOrder) {
    // All six orders of freeing three blocks, so that the head, the middle and the tail of the
    // list are each unlinked with different neighbours left.
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        MemoryManager mm;
        std::vector<const void*> live;
        void* blocks[3];
        for (int i = 0; i < 3; ++i) {
            // Sizes 200, 300 and 400 are all above the 128-byte limit. They add up to the 900
            // expected in largeBytes, which therefore counts requested bytes without any overhead.
            blocks[i] = mm.Allocate(200 + 100 * i);
            live.insert(live.begin(), blocks[i]);  // newest first
            // A large block reads zero on its first use; 200 bytes is the part that all three
            // sizes have.
            const uint8_t* bytes = static_cast<uint8_t*>(blocks[i]);
            EXPECT_TRUE(std::all_of(bytes, bytes + 200, [](uint8_t b) { return b == 0; }));
        }
        EXPECT_EQ(mm.GetLargeBlocks(), live);
        EXPECT_EQ(mm.GetStats().largeBytes, 900u);
        for (int index : order) {
            mm.Free(blocks[index]);
            live.erase(std::find(live.begin(), live.end(), blocks[index]));
            EXPECT_EQ(mm.GetLargeBlocks(), live);
        }
        EXPECT_EQ(mm.GetStats().largeBytes, 0u);
    }
}

TEST(MemoryManagerTest, HugeRequestFailsCleanly) {
    MemoryManager mm;
    // Sizes this close to the limit can wrap round to small ones once bookkeeping bytes are added.
    // TryAllocate must answer null and leave the large list empty, while Allocate ends the
    // program.
    EXPECT_EQ(mm.TryAllocate(SIZE_MAX), nullptr);
    EXPECT_EQ(mm.TryAllocate(SIZE_MAX - 8), nullptr);
    EXPECT_TRUE(mm.GetLargeBlocks().empty());
    EXPECT_EXIT(mm.Allocate(SIZE_MAX), testing::ExitedWithCode(1), "");
}

TEST(MemoryManagerTest, DoubleFreeAndForeignPointerAssert) {
    EXPECT_EXIT(
        {
            MemoryManager mm;
            void* p = mm.Allocate(32);
            mm.Free(p);
            mm.Free(p);
        },
        testing::ExitedWithCode(1), "");
    // The pointer is aligned like a real block, but the byte in front of it is 0, and every valid
    // tag has bit 0 set.
    EXPECT_EXIT(
        {
            MemoryManager mm;
            alignas(16) uint8_t buffer[64] = {};
            mm.Free(buffer + 32);
        },
        testing::ExitedWithCode(1), "");
}

TEST(MemoryManagerTest, BlocksFreedByAnotherThreadComeBackZeroed) {
    MemoryManager mm;
    std::vector<void*> blocks;
    int largestClass = 0;
    for (int i = 0; i < 1000; ++i) {
        // Sizes run from 8 to 127. Those from 65 up are class 5: 63 in each round of 120, and
        // eight full rounds give 504. The last 40 sizes stop at 47 and add none.
        const size_t size = static_cast<size_t>(8 + i % 120);
        void* p = mm.Allocate(size);
        std::memset(p, 0x5A, size);
        blocks.push_back(p);
        largestClass += MemoryManager::ClassOfSize(size) == 5;
    }
    std::thread other([&] {
        for (void* p : blocks)
            mm.FreeFromOtherThread(p);
    });
    // The join comes first so that all 1000 frees are queued before the owner takes them back.
    other.join();
    mm.TakeBackQueued();
    const MemoryManager::Stats stats = mm.GetStats();
    for (int c = 0; c < MemoryManager::kClassCount; ++c)
        EXPECT_EQ(stats.blocksInUse[c], 0u) << c;
    // Only the blocks taken back: a fresh chunk holds whatever the heap gave.
    for (int i = 0; i < largestClass; ++i) {
        const uint8_t* p = static_cast<uint8_t*>(mm.Allocate(128));
        ASSERT_TRUE(std::all_of(p, p + 128, [](uint8_t b) { return b == 0; })) << i;
    }
    // A block freed twice while it waits in the queue, from either side.
    const struct {
        const char* name;
        bool firstFromOther;
        bool secondFromOther;
    } twice[] = {{"owner then other", false, true}, {"other then other", true, true}, {"other then owner", true, false}};
    for (const auto& row : twice) {
        SCOPED_TRACE(row.name);
        // Each child works on its own copy of mm, so one row's double free leaves nothing behind
        // for the next.
        EXPECT_EXIT(
            {
                void* p = mm.Allocate(16);
                row.firstFromOther ? mm.FreeFromOtherThread(p) : mm.Free(p);
                row.secondFromOther ? mm.FreeFromOtherThread(p) : mm.Free(p);
            },
            testing::ExitedWithCode(1), "");
    }
}

TEST(MemoryManagerTest, SharedManagerServesAndTakesBack) {
    void* p = SharedAllocate(48);
    EXPECT_EQ(g_memoryManager.GetBlockClass(p), 4);
    SharedFree(p);
    // Freeing null is accepted and does nothing that ends the program.
    SharedFree(nullptr);
}

} // namespace
