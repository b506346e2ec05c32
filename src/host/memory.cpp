#include "host/memory.h"

#include <memory>
#include <sys/mman.h>

void* host_map_memory(size_t size, bool large_pages) {
    // Twice the size holds a boundary of it; what lies on either side goes back.
    void* mapping = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    void* aligned = mapping;
    size_t space = 2 * size;
    auto* block = static_cast<std::byte*>(std::align(size, size, aligned, space));
    auto* start = static_cast<std::byte*>(mapping);
    if (block != start)
        munmap(start, block - start);
    munmap(block + size, start + 2 * size - (block + size));
    if (large_pages)
        madvise(block, size, MADV_HUGEPAGE); // a hint, which the system may not take
    return block;
}

void host_unmap_memory(void* block, size_t size) { munmap(block, size); }
