// The memory manager against the C heap: 4096 live blocks of 16 to 128 bytes allocated and
// freed in LIFO and in random order, through the pools, the shared entry, the global operator
// new and malloc, then PooledList push and erase against std::list. Prints ns per allocation
// and free pair and the heap's time over each path's. Built twice: MemoryBench with our global
// operator new over glibc's malloc, MemoryBenchMimalloc with mimalloc as malloc and new.
#include "Base/MemoryManager.h"
#include "Base/PooledList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <new>
#include <random>
#include <vector>

#ifndef QUILL_BENCH_HEAP
#define QUILL_BENCH_HEAP "glibc"
#endif

namespace {

constexpr int kBlocks = 4096;
constexpr int kRounds = 400;

// Keeps the compiler from pairing up and removing an allocation and its free.
inline void Escape(void* p) {
    asm volatile("" : : "r"(p) : "memory");
}

struct Workload {
    std::vector<size_t> sizes;
    std::vector<int> freeOrder;
};

Workload MakeWorkload(bool lifo) {
    std::mt19937 rng(1234);
    Workload w;
    for (int i = 0; i < kBlocks; ++i)
        w.sizes.push_back(16 + rng() % 113);
    for (int i = kBlocks - 1; i >= 0; --i)
        w.freeOrder.push_back(i);
    if (!lifo)
        std::shuffle(w.freeOrder.begin(), w.freeOrder.end(), rng);
    return w;
}

template <class Alloc, class Free>
double NsPerOp(const Workload& w, Alloc alloc, Free release) {
    std::vector<void*> blocks(kBlocks);
    // One warm-up round, so chunks and the heap's arenas exist before the clock starts.
    double best = 1e30;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < kRounds; ++r) {
            for (int i = 0; i < kBlocks; ++i) {
                void* p = alloc(w.sizes[i]);
                // A constructor writes its object, so every byte asked for is written.
                std::memset(p, 1, w.sizes[i]);
                Escape(p);
                blocks[i] = p;
            }
            for (int i : w.freeOrder)
                release(blocks[i]);
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        if (pass > 0)
            best = std::min(best, took.count() / (static_cast<double>(kRounds) * kBlocks));
    }
    return best;
}

void Row(const char* name, double ours, double heap) {
    std::printf("%-36s %8.2f ns/pair  %s malloc/this %5.2fx\n", name, ours, QUILL_BENCH_HEAP, heap / ours);
}

void BenchAllocators() {
#ifdef QUILL_BENCH_POOLED_NEW
    const char* globalNew = "global operator new (pooled)";
#else
    const char* globalNew = "global operator new (" QUILL_BENCH_HEAP ")";
#endif
    for (bool lifo : {true, false}) {
        const Workload w = MakeWorkload(lifo);
        MemoryManager mm;
        const double pooled = NsPerOp(w, [&](size_t s) { return mm.AllocateSmall(s); },
                                      [&](void* p) { mm.Free(p); });
        const double shared = NsPerOp(w, [](size_t s) { return SharedAllocate(s); },
                                      [](void* p) { SharedFree(p); });
        const double global = NsPerOp(w, [](size_t s) { return ::operator new(s); },
                                      [](void* p) { ::operator delete(p); });
        const double heap = NsPerOp(w, [](size_t s) { return std::malloc(s); },
                                    [](void* p) { std::free(p); });
        std::printf("-- %s order, %d live blocks of 16..128 bytes, %d rounds --\n", lifo ? "LIFO" : "random",
                    kBlocks, kRounds);
        Row("pooled, main thread (no lock)", pooled, heap);
        Row("shared entry, main thread", shared, heap);
        Row(globalNew, global, heap);
        Row(QUILL_BENCH_HEAP " malloc", heap, heap);
    }
}

template <class Push, class Erase>
double ListNsPerOp(const std::vector<int>& eraseOrder, std::vector<int>& values, Push push, Erase erase) {
    double best = 1e30;
    constexpr int kItems = 256;
    constexpr int kListRounds = 2000;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < kListRounds; ++r) {
            for (int i = 0; i < kItems; ++i)
                push(&values[i]);
            for (int i : eraseOrder)
                erase(&values[i]);
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        if (pass > 0)
            best = std::min(best, took.count() / (2.0 * kListRounds * kItems));
    }
    return best;
}

void BenchPooledList() {
    std::vector<int> values(256);
    std::vector<int> order(256);
    for (int i = 0; i < 256; ++i)
        order[i] = i;
    std::mt19937 rng(99);
    std::shuffle(order.begin(), order.end(), rng);
    MemoryManager mm;
    PooledList pooled(&mm);
    const double ours = ListNsPerOp(order, values, [&](void* v) { pooled.PushBack(v); },
                                    [&](void* v) { pooled.Remove(v); });
    std::list<void*> plain;
    const double theirs = ListNsPerOp(order, values, [&](void* v) { plain.push_back(v); }, [&](void* v) {
        auto it = std::find(plain.begin(), plain.end(), v);
        plain.erase(it);
    });
    std::printf("-- 256 pointers pushed, erased in random order (includes the search) --\n");
    std::printf("%-34s %8.2f ns/op  std::list %5.2f ns/op  std::list/ours %5.2fx\n", "PooledList push/erase",
                ours, theirs, theirs / ours);
}

} // namespace

int main() {
    BenchAllocators();
    BenchPooledList();
    return 0;
}
