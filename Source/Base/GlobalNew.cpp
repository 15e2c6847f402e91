// The client's global operator new and delete over the shared memory manager. Linked only into
// the client (not the server, not the sanitizer build), so that AddressSanitizer sees the heap.
#include "Base/MemoryManager.h"

#include <cstddef>
#include <new>

// The aligned forms stay with the standard library, which serves and frees them on its own.

void* operator new(std::size_t size) {
    return SharedAllocate(size);
}

void* operator new[](std::size_t size) {
    return SharedAllocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return SharedTryAllocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return SharedTryAllocate(size);
}

void operator delete(void* block) noexcept {
    SharedFree(block);
}

void operator delete[](void* block) noexcept {
    SharedFree(block);
}

void operator delete(void* block, std::size_t) noexcept {
    SharedFree(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    SharedFree(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    SharedFree(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
    SharedFree(block);
}
