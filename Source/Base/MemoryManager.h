// The pooled memory manager: six size classes of 4 to 128 bytes in chunks of 512 blocks, a
// tag byte before every block, and larger blocks from the general heap kept in one list.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace MemoryTables {

constexpr int kClassCount = 6;
constexpr size_t kMaxPooledSize = 128;

constexpr int ClassFor(size_t size) {
    int c = 0;
    while ((size_t{4} << c) < size)
        ++c;
    return c;
}

struct Tables {
    uint8_t sizeToClass[kMaxPooledSize + 1] = {};
    uint8_t sizeToTag[kMaxPooledSize + 1] = {};
    // Indexed by a whole tag byte: the class of a pooled block in use, else -1 (free, large or
    // not ours).
    int8_t tagToClass[256] = {};
};

constexpr Tables Make() {
    Tables t;
    for (size_t s = 0; s <= kMaxPooledSize; ++s) {
        t.sizeToClass[s] = static_cast<uint8_t>(ClassFor(s));
        t.sizeToTag[s] = static_cast<uint8_t>(2 << ClassFor(s));
    }
    for (int i = 0; i < 256; ++i)
        t.tagToClass[i] = -1;
    for (int c = 0; c < kClassCount; ++c)
        t.tagToClass[1 | (2 << c)] = static_cast<int8_t>(c);
    return t;
}

// Constant-initialised, so valid before any static constructor runs.
inline constexpr Tables kTables = Make();

} // namespace MemoryTables

class MemoryManager {
public:
    static constexpr int kClassCount = MemoryTables::kClassCount;
    static constexpr size_t kMaxPooledSize = MemoryTables::kMaxPooledSize;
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
        if (void* p = PopSmall(size))
            return p;
        return AllocateRefilled(size);
    }
    // The pop alone, for sizes 0 to 128: null when the size's class has no free block.
    void* PopSmall(size_t size) {
        SizeClass& sc = m_classes[MemoryTables::kTables.sizeToClass[size]];
        Slot* slot = sc.freeList;
        if (!slot)
            return nullptr;
        // The link a block in use keeps in its header is never read.
        sc.freeList = slot->next;
        slot->tag = static_cast<uint8_t>(1 | MemoryTables::kTables.sizeToTag[size]);
        ++sc.inUse;
        return slot + 1;
    }
    // As Allocate, but null on heap exhaustion or overflow (for the nothrow operator new).
    void* TryAllocate(size_t size);
    // Pooled blocks are zeroed and pushed back (LIFO); large blocks are unlinked and freed.
    // Null does nothing. A block freed twice or not from this manager asserts.
    void Free(void* block) {
        if (!block)
            return;
        const uint8_t tag = static_cast<const uint8_t*>(block)[-1];
        const int c = MemoryTables::kTables.tagToClass[tag];
        if (c < 0) {
            FreeOther(block, tag);
            return;
        }
        FreePooled(c, static_cast<Slot*>(block) - 1);
    }
    // Adds one chunk of 512 blocks to the class of that block size (4, 8, ..., 128).
    void AddChunk(size_t blockSize);

    // The class (0 to 5) a request of that size is served from, or kLargeClass.
    static int ClassOfSize(size_t size);
    // The class of a block in use, read from its tag byte; kLargeClass for a large block.
    int GetBlockClass(const void* block) const;
    // The large blocks in use, newest first; asserts that the list's two directions agree.
    std::vector<const void*> GetLargeBlocks() const;
    Stats GetStats() const;

    // For a pooled block owned by another thread's manager: queued without a lock and taken
    // back (zeroed, onto its free list) by the owner when a class runs dry. Asserts on a block
    // that is not a pooled block in use.
    void FreeFromOtherThread(void* block);
    // Takes back every queued block now (the owner thread only).
    void TakeBackQueued();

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
    // One cache line each, the fields of the fast path first.
    struct alignas(64) SizeClass {
        Slot* freeList = nullptr;
        size_t inUse = 0;
        void* chunks = nullptr;  // newest chunk; each chunk starts with the link to the older one
        size_t blockSize = 0;
        size_t slotBytes = 0;  // header plus block, rounded up to the alignment
        size_t chunkBytes = 0;
        size_t chunkCount = 0;
    };
    static_assert(sizeof(Slot) == 16, "pooled block header");
    static_assert(sizeof(LargeHeader) % kAlignment == 0, "large block header keeps alignment");

    // Constant sizes, so the compiler writes the zeros with a few wide stores. GCC turns one
    // constant memset beyond 64 bytes into rep stos, whose start-up costs more than the stores,
    // so the zeros go in pieces of 64 bytes at most.
    template <size_t kBytes>
    static void ZeroFixed(void* block) {
        char* p = static_cast<char*>(block);
        for (size_t done = 0; done < kBytes; done += 64)
            std::memset(p + done, 0, kBytes - done < 64 ? kBytes - done : 64);
    }
    // The slot's block area is rounded up to the alignment, so the 4- and 8-byte classes clear 16.
    static void ZeroBlock(int c, void* block) {
        switch (c) {
        case 0:
        case 1:
        case 2: ZeroFixed<16>(block); break;
        case 3: ZeroFixed<32>(block); break;
        case 4: ZeroFixed<64>(block); break;
        default: ZeroFixed<128>(block); break;
        }
    }

    void* AllocateLarge(size_t size);
    // Off the fast paths, so that they stay small enough to need no saved registers.
    [[gnu::cold, gnu::noinline]] void* AllocateRefilled(size_t size);
    void Refill(SizeClass& sc);
    void FreePooled(int c, Slot* slot) {
        slot->tag = 0;
        ZeroBlock(c, slot + 1);
        SizeClass& sc = m_classes[c];
        slot->next = sc.freeList;
        sc.freeList = slot;
        --sc.inUse;
    }
    // Large blocks; anything else asserts.
    [[gnu::cold, gnu::noinline]] void FreeOther(void* block, uint8_t tag);
    void FreeLarge(LargeHeader* header);

    SizeClass m_classes[kClassCount];
    LargeHeader* m_largeHead = nullptr;  // the newest large block
    size_t m_largeCount = 0;
    size_t m_largeBytes = 0;
    std::atomic<Slot*> m_queued{nullptr};  // pooled blocks freed by other threads
};

// The process-wide manager. Built on first use (library constructors allocate before ours
// run) and never destroyed, because static destructors of libraries still free blocks after
// ours have run. Its pools belong to the thread that first allocated (the main thread, since
// static initialisation runs there): that thread allocates and frees without a lock. Other
// threads (audio, driver shader compilers) get plain heap blocks, hand pooled blocks back
// through a lock-free queue, and share the large-block list under a lock. Reach it only
// through the Shared calls; g_memoryManager is for statistics, on the main thread.
MemoryManager& GetMemoryManager();
#define g_memoryManager (GetMemoryManager())
void* SharedAllocate(size_t size);
void* SharedTryAllocate(size_t size);
void SharedFree(void* block);
