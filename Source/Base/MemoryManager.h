// The pooled memory manager: six size classes of 4 to 128 bytes in chunks of 512 blocks, a
// tag byte before every block, and larger blocks from the general heap kept in one list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MemoryManager {
public:
    static constexpr int kClassCount = 6;
    static constexpr size_t kMaxPooledSize = 128;
    static constexpr int kBlocksPerChunk = 512;
    // Every block is aligned like the default operator new, so any type may live in it.
    static constexpr size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    // The tag byte of a block handed out from the general heap.
    static constexpr uint8_t kLargeTag = 1;
    // Returned by GetBlockClass for a block from the general heap.
    static constexpr int kLargeClass = -1;

    struct Stats {
        size_t chunks[kClassCount] = {};
        size_t blocksInUse[kClassCount] = {};
        size_t largeBlocks = 0;
        size_t largeBytes = 0;  // requested bytes, headers not counted
    };

    MemoryManager();
    // Frees the chunks; large blocks still held are left to their owners. The process-wide
    // manager is never destroyed (see GetMemoryManager).
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // Sizes 0 to 128 come from the pools, larger ones from the heap. Never null: heap
    // exhaustion or a size that overflows asserts "p != NULL".
    void* Allocate(size_t size);
    // The pooled fast path: a table lookup and a free-list pop. Larger sizes go to Allocate.
    void* AllocateSmall(size_t size) {
        if (size > kMaxPooledSize)
            return Allocate(size);
        SizeClass& sc = m_classes[s_sizeToClass[size]];
        if (!sc.freeList)
            AddChunk(sc.blockSize);
        Slot* slot = sc.freeList;
        sc.freeList = slot->next;
        slot->next = nullptr;
        slot->tag = static_cast<uint8_t>(1 | s_sizeToTag[size]);
        ++sc.inUse;
        return slot + 1;
    }
    // As Allocate, but null on heap exhaustion or overflow (for the nothrow operator new).
    void* TryAllocate(size_t size);
    // Pooled blocks are zeroed and pushed back (LIFO); large blocks are unlinked and freed.
    // Null does nothing. A block freed twice or not from this manager asserts.
    void Free(void* block);
    // Adds one chunk of 512 blocks to the class of that block size (4, 8, ..., 128).
    void AddChunk(size_t blockSize);

    // The class (0 to 5) a request of that size is served from, or kLargeClass.
    static int ClassOfSize(size_t size);
    // The class of a block in use, read from its tag byte; kLargeClass for a large block.
    int GetBlockClass(const void* block) const;
    // The large blocks in use, newest first; asserts that the list's two directions agree.
    std::vector<const void*> GetLargeBlocks() const;
    Stats GetStats() const;

private:
    // The 16-byte header in front of every pooled block. The free-list link lives here, not
    // in the block, so even the 4-byte class can hold a pointer and a free block is all zeros.
    struct Slot {
        Slot* next;
        uint8_t pad[7];
        uint8_t tag;
    };
    struct LargeHeader {
        LargeHeader* newer;
        LargeHeader* older;
        size_t size;
        uint32_t magic;
        uint8_t pad[3];
        uint8_t tag;
    };
    struct SizeClass {
        void* chunks = nullptr;  // newest chunk; each chunk starts with the link to the older one
        Slot* freeList = nullptr;
        size_t blockSize = 0;
        size_t slotBytes = 0;  // header plus block, rounded up to the alignment
        size_t chunkBytes = 0;
        size_t chunkCount = 0;
        size_t inUse = 0;
    };
    static_assert(sizeof(Slot) == 16, "pooled block header");
    static_assert(sizeof(LargeHeader) % kAlignment == 0, "large block header keeps alignment");

    static const uint8_t s_sizeToClass[kMaxPooledSize + 1];
    static const uint8_t s_sizeToTag[kMaxPooledSize + 1];

    void* AllocateLarge(size_t size);
    void FreeSmall(Slot* slot, uint8_t tag);
    void FreeLarge(LargeHeader* header);

    SizeClass m_classes[kClassCount];
    LargeHeader* m_largeHead = nullptr;  // the newest large block
    size_t m_largeCount = 0;
    size_t m_largeBytes = 0;
};

// The process-wide manager. Built on first use (library constructors allocate before ours
// run) and never destroyed, because static destructors of libraries still free blocks after
// ours have run. It is shared by every thread, so reach it only through these two calls,
// which take its lock.
MemoryManager& GetMemoryManager();
#define g_memoryManager (GetMemoryManager())
void* SharedAllocate(size_t size);
void* SharedTryAllocate(size_t size);
void SharedFree(void* block);
