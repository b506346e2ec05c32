#include "host/memory.h"

#include <malloc.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// `size` bytes on a boundary of `alignment`, a power of two and a whole number of pages. Room for
// `size` and `alignment` together holds such a boundary; what lies on either side goes back.
std::byte* map_aligned(size_t size, size_t alignment) {
    const size_t space = size + alignment;
    void* mapping = mmap(nullptr, space, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<std::byte*>(mapping);
    void* aligned = mapping;
    size_t left = space;
    auto* block = static_cast<std::byte*>(std::align(alignment, size, aligned, left));
    if (block != start)
        munmap(start, block - start);
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t kept = (size + page - 1) / page * page;
    if (block + kept != start + space)
        munmap(block + kept, start + space - (block + kept));
    return block;
}

} // namespace

void* host_map_memory(size_t size, bool large_pages) {
    std::byte* block = map_aligned(size, size);
    if (block != nullptr && large_pages)
        madvise(block, size, MADV_HUGEPAGE); // a hint, which the system may not take
    return block;
}

void* host_map_large_block(size_t size) {
    std::byte* block = map_aligned(size, HOST_LARGE_PAGE);
    if (block != nullptr)
        madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void* host_map_block(size_t size) {
    if (size >= HOST_LARGE_PAGE)
        return host_map_large_block(size);
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void host_unmap_memory(void* block, size_t size) { munmap(block, size); }

void host_return_free_memory() { malloc_trim(0); }
