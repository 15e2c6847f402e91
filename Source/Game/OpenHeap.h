// The path finder's open list: a binary heap of 64-bit entries, smallest upper half on top. It
// moves the entries exactly as std::push_heap and std::pop_heap do with that order, so equal
// keys come off in the same order, but it picks each child without a branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class OpenHeap {
public:
    void Clear() { m_entries.clear(); }
    [[nodiscard]] bool IsEmpty() const { return m_entries.empty(); }
    // Only the upper halves are compared; the lower halves ride along.
    static bool IsLarger(uint64_t a, uint64_t b) { return (a >> 32) > (b >> 32); }

    void Push(uint64_t entry) {
        m_entries.push_back(entry);
        SiftUp(static_cast<ptrdiff_t>(m_entries.size()) - 1, entry);
    }

    // Takes the top entry off; the heap must not be empty.
    uint64_t Pop() {
        const uint64_t top = m_entries.front();
        const uint64_t last = m_entries.back();
        m_entries.pop_back();
        const ptrdiff_t count = static_cast<ptrdiff_t>(m_entries.size());
        if (count == 0)
            return top;
        // The hole left at the top goes down the smaller child all the way, then the last
        // entry rises into it from there.
        uint64_t* e = m_entries.data();
        ptrdiff_t hole = 0;
        ptrdiff_t child = 0;
        while (child < (count - 1) / 2) {
            child = 2 * (child + 1);
            child -= IsLarger(e[child], e[child - 1]);
            e[hole] = e[child];
            hole = child;
        }
        if ((count & 1) == 0 && child == (count - 2) / 2) {
            child = 2 * (child + 1) - 1;
            e[hole] = e[child];
            hole = child;
        }
        SiftUp(hole, last);
        return top;
    }

    // In heap order, for tests.
    const std::vector<uint64_t>& GetEntries() const { return m_entries; }

private:
    void SiftUp(ptrdiff_t hole, uint64_t entry) {
        uint64_t* e = m_entries.data();
        ptrdiff_t parent = (hole - 1) / 2;
        while (hole > 0 && IsLarger(e[parent], entry)) {
            e[hole] = e[parent];
            hole = parent;
            parent = (hole - 1) / 2;
        }
        e[hole] = entry;
    }

    std::vector<uint64_t> m_entries;
};
