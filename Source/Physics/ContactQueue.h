// An indexed binary heap of the contacts of one step that a resolution pass may still choose:
// smallest key first and, of equal keys, the lowest contact index, the choice a front-to-back
// scan with a strict comparison makes. Keys change in place, so a pass re-keys only the
// contacts it touched; a contact whose key reaches the limit leaves until it drops below.
#pragma once

#include "Base/Assert.h"

#include <cstdint>

class ContactQueue {
public:
    static constexpr int kCapacity = 1024;

    // Starts over for contacts 0 to count - 1, none of them eligible yet. An eligible contact
    // is queued while its key is below limit (never with a NaN key). limit is at most 0, so
    // every queued key is a negative number other than -0.
    void Reset(int count, float limit);
    // Makes a contact eligible with its first key; call Build before the next Top or Update.
    void Add(int contact, float key);
    void Build();
    // The new key of an eligible contact; any other contact is left alone. Inline for the
    // common case of a contact that neither was nor becomes queued.
    void Update(int contact, float key) {
        QASSERT(contact >= 0 && contact < kCapacity);
        if (!m_eligible[contact] || (m_slot[contact] < 0 && !(key < m_limit)))
            return;
        Requeue(contact, key);
    }
    // The queued contact of the smallest key, or -1 when none is queued.
    [[nodiscard]] int Top() const { return m_count > 0 ? static_cast<int>(m_heap[0] & 0xffffffffu) : -1; }

private:
    // A queued contact as one number: its key's rank above, its index below, so that one
    // integer comparison gives the key order and then the index order.
    static uint64_t Entry(int contact, float key);
    void Place(int slot, uint64_t entry) {
        m_heap[slot] = entry;
        m_slot[entry & 0xffffffffu] = slot;
    }
    void Requeue(int contact, float key);
    void SiftUp(int slot);
    void SiftDown(int slot);
    void Remove(int slot);

    float m_limit = 0.0f;
    int m_count = 0;
    uint64_t m_heap[kCapacity];  // queued entries in heap order
    int m_slot[kCapacity];       // where each contact sits in m_heap; -1 when not queued
    bool m_eligible[kCapacity];
};
