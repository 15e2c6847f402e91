// Pooled size classes, the tag byte and the large-block list; the shared manager behind a lock.
#include "Base/MemoryManager.h"

#include "Base/Assert.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr uint32_t kLargeMagic = 0x4C475242u;

constexpr size_t RoundUp(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}

// The class of a pooled block in use, or -1.
int ClassOfTag(uint8_t tag) {
    return MemoryTables::kTables.tagToClass[tag];
}

} // namespace

MemoryManager::MemoryManager() {
    for (int c = 0; c < kClassCount; ++c) {
        SizeClass& sc = m_classes[c];
        sc.blockSize = size_t{4} << c;
        sc.slotBytes = sizeof(Slot) + RoundUp(sc.blockSize, kAlignment);
        // A leading slot-sized area holds the link to the older chunk and keeps blocks aligned.
        sc.chunkBytes = sizeof(Slot) + kBlocksPerChunk * sc.slotBytes;
    }
}

MemoryManager::~MemoryManager() {
    for (SizeClass& sc : m_classes) {
        while (sc.chunks) {
            void* older = nullptr;
            std::memcpy(&older, sc.chunks, sizeof(older));
            std::free(sc.chunks);
            sc.chunks = older;
        }
    }
}

int MemoryManager::ClassOfSize(size_t size) {
    return size <= kMaxPooledSize ? MemoryTables::kTables.sizeToClass[size] : kLargeClass;
}

void MemoryManager::AddChunk(size_t blockSize) {
    const int c = ClassOfSize(blockSize);
    QASSERT(c != kLargeClass && m_classes[c].blockSize == blockSize);
    SizeClass& sc = m_classes[c];
    char* p = static_cast<char*>(std::malloc(sc.chunkBytes));
    QASSERT(p != NULL);
    QASSERT(reinterpret_cast<uintptr_t>(p) % kAlignment == 0);
    std::memcpy(p, &sc.chunks, sizeof(sc.chunks));
    sc.chunks = p;
    ++sc.chunkCount;
    // Pushed in address order, so a new chunk hands out its blocks from the highest down.
    char* first = p + sizeof(Slot);
    for (int i = 0; i < kBlocksPerChunk; ++i) {
        Slot* slot = reinterpret_cast<Slot*>(first + i * sc.slotBytes);
        std::memset(slot, 0, sizeof(Slot));
        slot->next = sc.freeList;
        sc.freeList = slot;
    }
}

void MemoryManager::Refill(SizeClass& sc) {
    TakeBackQueued();
    if (!sc.freeList)
        AddChunk(sc.blockSize);
}

void* MemoryManager::AllocateRefilled(size_t size) {
    Refill(m_classes[MemoryTables::kTables.sizeToClass[size]]);
    return PopSmall(size);
}

void MemoryManager::FreeFromOtherThread(void* block) {
    const uint8_t tag = static_cast<const uint8_t*>(block)[-1];
    QASSERT(ClassOfTag(tag) >= 0 && "block freed twice or not from this manager");
    Slot* slot = static_cast<Slot*>(block) - 1;
    // Queued blocks keep their class bits but lose the in-use bit, so a second free of the
    // same block, from any thread, is caught before it reaches a list twice.
    slot->tag = static_cast<uint8_t>(tag & ~1u);
    slot->next = m_queued.load(std::memory_order_relaxed);
    while (!m_queued.compare_exchange_weak(slot->next, slot, std::memory_order_release,
                                           std::memory_order_relaxed)) {
    }
}

void MemoryManager::TakeBackQueued() {
    // Only the owner takes, and it takes the whole list at once, so no block is seen twice.
    Slot* slot = m_queued.exchange(nullptr, std::memory_order_acquire);
    while (slot) {
        Slot* next = slot->next;
        FreePooled(ClassOfTag(static_cast<uint8_t>(slot->tag | 1u)), slot);
        slot = next;
    }
}

void* MemoryManager::TryAllocate(size_t size) {
    if (size <= kMaxPooledSize)
        return AllocateSmall(size);
    return AllocateLarge(size);
}

void* MemoryManager::Allocate(size_t size) {
    void* p = TryAllocate(size);
    QASSERT(p != NULL);
    return p;
}

void* MemoryManager::AllocateLarge(size_t size) {
    if (size > SIZE_MAX - sizeof(LargeHeader))
        return nullptr;
    LargeHeader* header = static_cast<LargeHeader*>(std::calloc(1, sizeof(LargeHeader) + size));
    if (!header)
        return nullptr;
    QASSERT(reinterpret_cast<uintptr_t>(header) % kAlignment == 0);
    header->older = m_largeHead;
    header->size = size;
    header->magic = kLargeMagic;
    header->tag = kLargeTag;
    if (m_largeHead)
        m_largeHead->newer = header;
    m_largeHead = header;
    ++m_largeCount;
    m_largeBytes += size;
    return header + 1;
}

void MemoryManager::FreeOther(void* block, uint8_t tag) {
    QASSERT(reinterpret_cast<uintptr_t>(block) % kAlignment == 0);
    // A free pooled block has tag 0; anything but the large tag is not a block in use here.
    QASSERT(tag == kLargeTag && "block freed twice or not from this manager");
    FreeLarge(static_cast<LargeHeader*>(block) - 1);
}

void MemoryManager::FreeLarge(LargeHeader* header) {
    QASSERT(header->magic == kLargeMagic && "large block freed twice or not from this manager");
    if (header->newer)
        header->newer->older = header->older;
    else
        m_largeHead = header->older;
    if (header->older)
        header->older->newer = header->newer;
    --m_largeCount;
    m_largeBytes -= header->size;
    // Cleared so that a second free of the same pointer is caught while the heap keeps the bytes.
    header->magic = 0;
    header->tag = 0;
    std::free(header);
}

int MemoryManager::GetBlockClass(const void* block) const {
    const uint8_t tag = static_cast<const uint8_t*>(block)[-1];
    if (tag == kLargeTag)
        return kLargeClass;
    const int c = ClassOfTag(tag);
    QASSERT(c >= 0 && "not a block in use");
    return c;
}

std::vector<const void*> MemoryManager::GetLargeBlocks() const {
    std::vector<const void*> blocks;
    const LargeHeader* newer = nullptr;
    for (const LargeHeader* h = m_largeHead; h; h = h->older) {
        QASSERT(h->newer == newer);
        blocks.push_back(h + 1);
        newer = h;
    }
    QASSERT(blocks.size() == m_largeCount);
    return blocks;
}

MemoryManager::Stats MemoryManager::GetStats() const {
    Stats stats;
    for (int c = 0; c < kClassCount; ++c) {
        stats.chunks[c] = m_classes[c].chunkCount;
        stats.blocksInUse[c] = m_classes[c].inUse;
    }
    stats.largeBlocks = m_largeCount;
    stats.largeBytes = m_largeBytes;
    return stats;
}

// ---- The shared manager ----------------------------------------------------------------

namespace {

// The tag of a plain heap block handed to a thread that does not own the pools.
constexpr uint8_t kHeapTag = 0x80;
constexpr size_t kHeapHeader = MemoryManager::kAlignment;

// Guards the large-block list, which any thread may free into. Constant-initialised and
// trivially destroyed on this platform, so it works before any static constructor and after
// every static destructor. Recursive because a failed assertion inside the manager closes
// the log, which frees memory through it.
std::recursive_mutex s_largeLock;
alignas(MemoryManager) unsigned char s_sharedStorage[sizeof(MemoryManager)];
std::atomic<MemoryManager*> s_shared{nullptr};
// The shared manager on the thread that owns its pools, null on every other thread: the one
// test the fast paths make.
thread_local MemoryManager* t_pools = nullptr;

MemoryManager& Shared() {
    MemoryManager* mm = s_shared.load(std::memory_order_acquire);
    if (mm)
        return *mm;
    std::lock_guard<std::recursive_mutex> lock(s_largeLock);
    mm = s_shared.load(std::memory_order_relaxed);
    if (!mm) {
        mm = new (s_sharedStorage) MemoryManager();
        t_pools = mm;
        s_shared.store(mm, std::memory_order_release);
    }
    return *mm;
}

void* HeapAllocate(size_t size) {
    if (size > SIZE_MAX - kHeapHeader)
        return nullptr;
    unsigned char* p = static_cast<unsigned char*>(std::malloc(kHeapHeader + size));
    if (!p)
        return nullptr;
    p[kHeapHeader - 1] = kHeapTag;
    return p + kHeapHeader;
}

} // namespace

MemoryManager& GetMemoryManager() {
    return Shared();
}

namespace {

[[gnu::cold, gnu::noinline]] void* SharedAllocateSlow(size_t size) {
    void* p = SharedTryAllocate(size);
    QASSERT(p != NULL);
    return p;
}

// Plain heap blocks, large blocks and pooled blocks freed by a thread that does not own them.
[[gnu::cold, gnu::noinline]] void SharedFreeSlow(void* block, uint8_t tag) {
    if (tag == kHeapTag) {
        std::free(static_cast<unsigned char*>(block) - kHeapHeader);
        return;
    }
    // Any other block came from the manager, so it exists by now.
    MemoryManager& mm = *s_shared.load(std::memory_order_acquire);
    if (tag == MemoryManager::kLargeTag) {
        std::lock_guard<std::recursive_mutex> lock(s_largeLock);
        mm.Free(block);
        return;
    }
    if (t_pools)
        mm.Free(block);
    else
        mm.FreeFromOtherThread(block);
}

} // namespace

void* SharedAllocate(size_t size) {
    MemoryManager* pools = t_pools;
    if (pools && size <= MemoryManager::kMaxPooledSize) {
        if (void* p = pools->PopSmall(size))
            return p;
    }
    return SharedAllocateSlow(size);
}

void* SharedTryAllocate(size_t size) {
    MemoryManager& mm = Shared();
    if (!t_pools)
        return HeapAllocate(size);
    if (size <= MemoryManager::kMaxPooledSize)
        return mm.AllocateSmall(size);
    std::lock_guard<std::recursive_mutex> lock(s_largeLock);
    return mm.TryAllocate(size);
}

void SharedFree(void* block) {
    if (!block)
        return;
    const uint8_t tag = static_cast<const uint8_t*>(block)[-1];
    // The owner frees a pooled block (or catches a bad one) without a lock.
    MemoryManager* pools = t_pools;
    if (pools && tag != kHeapTag && tag != MemoryManager::kLargeTag) {
        pools->Free(block);
        return;
    }
    SharedFreeSlow(block, tag);
}
