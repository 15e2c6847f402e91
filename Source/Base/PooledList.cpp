// PooledList: pushes at the tail, removes the first equal value.
#include "Base/PooledList.h"

#include "Base/MemoryManager.h"

// Keeps m_head, m_tail and m_count in step as nodes are linked and unlinked, taking each node's
// memory through NewNode and handing it back through FreeNode.
PooledList::~PooledList() {
    while (m_head) {
        // Read first: MemoryManager::Free zeroes a pooled block, so the link is gone afterwards.
        Node* next = m_head->next;
        FreeNode(m_head);
        m_head = next;
    }
}

PooledList::Node* PooledList::NewNode() {
    void* p = m_pool ? m_pool->AllocateSmall(sizeof(Node)) : SharedAllocate(sizeof(Node));
    return static_cast<Node*>(p);
}

// Must make the same choice as NewNode, because a block has to return to the manager it came from.
void PooledList::FreeNode(Node* node) {
    if (m_pool)
        m_pool->Free(node);
    else
        SharedFree(node);
}

bool PooledList::PushBack(void* value) {
    Node* node = NewNode();
    node->value = value;
    node->prev = m_tail;
    node->next = nullptr;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
    return true;
}

bool PooledList::Remove(void* value) {
    Node* node = m_head;
    while (node && node->value != value)
        node = node->next;
    if (!node)
        return false;
    if (node->prev)
        node->prev->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_tail = node->prev;
    FreeNode(node);
    --m_count;
    return true;
}
