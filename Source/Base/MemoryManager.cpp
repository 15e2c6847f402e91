// Pooled size classes, the tag byte and the large-block list; the shared manager behind a lock.
#include "Base/MemoryManager.h"

#include "Base/Assert.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr uint32_t kLargeMagic = 0x4C475242u;

constexpr size_t RoundUp(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}

constexpr int ClassFor(size_t size) {
    int c = 0;
    while ((size_t{4} << c) < size)
        ++c;
    return c;
}

struct Tables {
    uint8_t sizeToClass[MemoryManager::kMaxPooledSize + 1] = {};
    uint8_t sizeToTag[MemoryManager::kMaxPooledSize + 1] = {};
    int8_t tagToClass[128] = {};
};

constexpr Tables MakeTables() {
    Tables t;
    for (size_t s = 0; s <= MemoryManager::kMaxPooledSize; ++s) {
        const int c = ClassFor(s);
        t.sizeToClass[s] = static_cast<uint8_t>(c);
        t.sizeToTag[s] = static_cast<uint8_t>(2 << c);
    }
    for (int i = 0; i < 128; ++i)
        t.tagToClass[i] = -1;
    for (int c = 0; c < MemoryManager::kClassCount; ++c)
        t.tagToClass[2 << c] = static_cast<int8_t>(c);
    return t;
}

// Constant-initialised, so the tables are valid before any static constructor runs.
constexpr Tables kTables = MakeTables();

// The tag of a pooled block in use: bit 0 and one class bit.
int ClassOfTag(uint8_t tag) {
    if ((tag & 1) == 0 || tag == MemoryManager::kLargeTag || tag >= 128)
        return -2;
    return kTables.tagToClass[tag & ~1u];
}

} // namespace

const uint8_t MemoryManager::s_sizeToClass[kMaxPooledSize + 1] = {
#define Q(i) kTables.sizeToClass[i]
#define Q8(i) Q(i), Q(i + 1), Q(i + 2), Q(i + 3), Q(i + 4), Q(i + 5), Q(i + 6), Q(i + 7)
    Q8(0), Q8(8), Q8(16), Q8(24), Q8(32), Q8(40), Q8(48), Q8(56),
    Q8(64), Q8(72), Q8(80), Q8(88), Q8(96), Q8(104), Q8(112), Q8(120), Q(128)};
#undef Q
#define Q(i) kTables.sizeToTag[i]
const uint8_t MemoryManager::s_sizeToTag[kMaxPooledSize + 1] = {
    Q8(0), Q8(8), Q8(16), Q8(24), Q8(32), Q8(40), Q8(48), Q8(56),
    Q8(64), Q8(72), Q8(80), Q8(88), Q8(96), Q8(104), Q8(112), Q8(120), Q(128)};
#undef Q
#undef Q8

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
    return size <= kMaxPooledSize ? kTables.sizeToClass[size] : kLargeClass;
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

void MemoryManager::Free(void* block) {
    if (!block)
        return;
    QASSERT(reinterpret_cast<uintptr_t>(block) % kAlignment == 0);
    const uint8_t tag = static_cast<const uint8_t*>(block)[-1];
    if (tag == kLargeTag) {
        FreeLarge(static_cast<LargeHeader*>(block) - 1);
        return;
    }
    // A free pooled block has tag 0; anything else without a class bit is not ours.
    QASSERT(ClassOfTag(tag) >= 0 && "block freed twice or not from this manager");
    FreeSmall(static_cast<Slot*>(block) - 1, tag);
}

void MemoryManager::FreeSmall(Slot* slot, uint8_t tag) {
    SizeClass& sc = m_classes[ClassOfTag(tag)];
    slot->tag = 0;
    std::memset(slot + 1, 0, sc.blockSize);
    slot->next = sc.freeList;
    sc.freeList = slot;
    --sc.inUse;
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

// Constant-initialised and trivially destroyed on this platform, so it works before any
// static constructor and after every static destructor. Recursive because a failed
// assertion inside the manager closes the log, which frees memory through it.
std::recursive_mutex s_sharedLock;
alignas(MemoryManager) unsigned char s_sharedStorage[sizeof(MemoryManager)];
MemoryManager* s_shared = nullptr;

MemoryManager& SharedLocked() {
    if (!s_shared)
        s_shared = new (s_sharedStorage) MemoryManager();
    return *s_shared;
}

} // namespace

MemoryManager& GetMemoryManager() {
    std::lock_guard<std::recursive_mutex> lock(s_sharedLock);
    return SharedLocked();
}

void* SharedAllocate(size_t size) {
    void* p = SharedTryAllocate(size);
    QASSERT(p != NULL);
    return p;
}

void* SharedTryAllocate(size_t size) {
    std::lock_guard<std::recursive_mutex> lock(s_sharedLock);
    return SharedLocked().TryAllocate(size);
}

void SharedFree(void* block) {
    if (!block)
        return;
    std::lock_guard<std::recursive_mutex> lock(s_sharedLock);
    SharedLocked().Free(block);
}
