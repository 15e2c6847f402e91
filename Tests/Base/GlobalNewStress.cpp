// The global operator new/delete replacement under two threads: one allocates and hands its
// blocks over, the other frees them while allocating its own, as the audio and driver threads
// do beside the main loop. Built only where the replacement is on, so never under the sanitizers.
#include "Base/MemoryManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(GlobalNewStress, OperatorNewComesFromThePools) {
    std::unique_ptr<int> small(new int(5));
    EXPECT_EQ(g_memoryManager.GetBlockClass(small.get()), 0);
    std::unique_ptr<char[]> large(new char[4000]);
    EXPECT_EQ(g_memoryManager.GetBlockClass(large.get()), MemoryManager::kLargeClass);
    void* none = ::operator new(static_cast<size_t>(-1), std::nothrow);
    EXPECT_EQ(none, nullptr);
}

struct Block {
    unsigned char* bytes;
    size_t size;
    unsigned char fill;
};

bool Intact(const Block& b) {
    for (size_t i = 0; i < b.size; ++i) {
        if (b.bytes[i] != b.fill)
            return false;
    }
    return true;
}

TEST(GlobalNewStress, TwoThreadsAllocateAndFreeAcrossEachOther) {
    constexpr int kHandOvers = 200000;
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Block> queue;
    bool done = false;
    int corrupt = 0;
    std::vector<std::string*> handedBack;
    g_memoryManager.TakeBackQueued();
    const MemoryManager::Stats before = g_memoryManager.GetStats();

    std::thread consumer([&] {
        std::vector<std::string> own;
        for (;;) {
            Block b{};
            {
                std::unique_lock<std::mutex> guard(lock);
                ready.wait_for(guard, std::chrono::seconds(10), [&] { return done || !queue.empty(); });
                if (queue.empty()) {
                    if (done)
                        return;
                    continue;
                }
                b = queue.front();
                queue.pop_front();
            }
            if (!Intact(b))
                ++corrupt;
            delete[] b.bytes;
            own.emplace_back(static_cast<size_t>(b.size % 90 + 20), 'x');
            if (b.size % 50 == 0)
                handedBack.push_back(new std::string(own.back()));
            if (own.size() > 64)
                own.erase(own.begin(), own.begin() + 32);
        }
    });
    for (int i = 0; i < kHandOvers; ++i) {
        Block b;
        b.size = static_cast<size_t>(1 + (i * 37) % 200);
        b.fill = static_cast<unsigned char>(i);
        b.bytes = new unsigned char[b.size];
        std::memset(b.bytes, b.fill, b.size);
        std::unique_ptr<std::string> scratch(new std::string(static_cast<size_t>(i % 100), 'y'));
        std::lock_guard<std::mutex> guard(lock);
        queue.push_back(b);
        ready.notify_one();
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        ready.notify_one();
    }
    consumer.join();
    EXPECT_EQ(corrupt, 0);
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(handedBack.empty());
    for (std::string* s : handedBack) {
        EXPECT_EQ(s->front(), 'x');
        delete s;
    }
    // Every pooled block the other thread freed has come back to the pools (the harness may
    // have freed a few of its own meanwhile, never allocated more).
    g_memoryManager.TakeBackQueued();
    const MemoryManager::Stats after = g_memoryManager.GetStats();
    for (int c = 0; c < MemoryManager::kClassCount; ++c)
        EXPECT_LE(after.blocksInUse[c], before.blocksInUse[c]) << c;
}

} // namespace
