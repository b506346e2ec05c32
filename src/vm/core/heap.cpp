#include "vm/core/heap.h"

#include "base/memory.h"

void* vqHeap::allocate_fresh(size_t size) {
    if (size > MAX_BLOCK_BYTES || bytes_in_use_ + size > MAX_BYTES_IN_USE)
        throw std::bad_alloc();
    if (is_small(size)) {
        add_slab(size_class(size));
        return allocate(size);
    }
    void* block = ::operator new(size);
    bytes_in_use_ += size;
    return block;
}

void vqHeap::add_slab(size_t size_class) {
    const size_t block_size = (size_class + 1) * GRANULE;
    std::byte* slab =
        slabs_.emplace_back(std::make_unique_for_overwrite<std::byte[]>(SLAB_SIZE)).get();
    FreeBlock*& list = free_lists_[size_class];
    for (size_t block = SLAB_SIZE / block_size; block-- > 0;)
        list = new (slab + block * block_size) FreeBlock{list};
}
