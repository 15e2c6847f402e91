// A doubly linked list of pointers whose nodes come from the memory manager's pools. It holds
// plain pointers and owns only its nodes.
#pragma once

#include <cstddef>

class MemoryManager;

class PooledList {
public:
    struct Node {
        void* value;
        Node* prev;
        Node* next;
    };

    // Nodes come from the given manager, or from the shared one (under its lock) when null.
    explicit PooledList(MemoryManager* pool = nullptr) : m_pool(pool) {}
    // Returns every node to the pools; the values are not touched.
    ~PooledList();
    PooledList(const PooledList&) = delete;
    PooledList& operator=(const PooledList&) = delete;

    // Appends at the tail. Always true.
    bool PushBack(void* value);
    // Removes the first node holding the value; false when there is none.
    bool Remove(void* value);

    size_t GetCount() const { return m_count; }
    const Node* GetHead() const { return m_head; }
    const Node* GetTail() const { return m_tail; }

private:
    Node* NewNode();
    void FreeNode(Node* node);

    MemoryManager* m_pool;
    size_t m_count = 0;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
};
