// The indexed heap behind the resolution passes.
#include "Physics/ContactQueue.h"

#include "Base/Assert.h"

#include <cstring>

// Keeps the queued contacts as single 64-bit numbers in a binary heap, smallest at slot 0, with
// m_slot giving each contact's place for direct access. After Reset, Add appends without ordering
// and Build then puts the whole array in heap order. From there on Requeue moves, inserts or
// removes one entry at a time, and the sifts write through Place so that m_heap and m_slot agree.
uint64_t ContactQueue::Entry(int contact, float key) {
    // A more negative float has a larger bit pattern, so the complement ranks it first.
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    // For example, -2.0f is 0xC0000000 and becomes 0x3FFFFFFF, below the 0x407FFFFF of -1.0f.
    // Equal keys leave the index in the low half to decide.
    return (static_cast<uint64_t>(~bits) << 32) | static_cast<uint32_t>(contact);
}

void ContactQueue::Reset(int count, float limit) {
    QASSERT(count >= 0 && count <= kCapacity && limit <= 0.0f);
    m_limit = limit;
    m_count = 0;
    for (int i = 0; i < count; ++i) {
        m_slot[i] = -1;
        m_eligible[i] = false;
    }
}

void ContactQueue::Add(int contact, float key) {
    QASSERT(contact >= 0 && contact < kCapacity && !m_eligible[contact]);
    m_eligible[contact] = true;
    if (key < m_limit)
        Place(m_count++, Entry(contact, key));
}

// Sifts from the last parent back to the root; with fewer than two entries the loop does not run.
void ContactQueue::Build() {
    for (int slot = m_count / 2 - 1; slot >= 0; --slot)
        SiftDown(slot);
}

void ContactQueue::Requeue(int contact, float key) {
    const int slot = m_slot[contact];
    // Negated so that a NaN key also leaves the queue.
    if (!(key < m_limit)) {
        if (slot >= 0)
            Remove(slot);
        return;
    }
    const uint64_t entry = Entry(contact, key);
    if (slot < 0) {
        Place(m_count, entry);
        SiftUp(m_count++);
        return;
    }
    const uint64_t old = m_heap[slot];
    m_heap[slot] = entry;
    if (entry < old)
        SiftUp(slot);
    else
        SiftDown(slot);
}

void ContactQueue::Remove(int slot) {
    m_slot[m_heap[slot] & 0xffffffffu] = -1;
    if (--m_count == slot)
        return;
    // The last entry fills the hole and moves whichever way its rank says.
    Place(slot, m_heap[m_count]);
    // The filler may come from another branch, so it can rank before the hole's parent.
    if (slot > 0 && m_heap[slot] < m_heap[(slot - 1) / 2])
        SiftUp(slot);
    else
        SiftDown(slot);
}

void ContactQueue::SiftUp(int slot) {
    const uint64_t entry = m_heap[slot];
    while (slot > 0) {
        const int parent = (slot - 1) / 2;
        if (!(entry < m_heap[parent]))
            break;
        Place(slot, m_heap[parent]);
        slot = parent;
    }
    Place(slot, entry);
}

void ContactQueue::SiftDown(int slot) {
    const uint64_t entry = m_heap[slot];
    for (;;) {
        int child = 2 * slot + 1;
        if (child >= m_count)
            break;
        if (child + 1 < m_count && m_heap[child + 1] < m_heap[child])
            ++child;
        if (!(m_heap[child] < entry))
            break;
        Place(slot, m_heap[child]);
        slot = child;
    }
    Place(slot, entry);
}
