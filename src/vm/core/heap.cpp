#include "vm/core/heap.h"

#include "base/memory.h"
#include "vm/embedder.h"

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

void vqHeap::ChunkRelease::operator()(std::byte* chunk) const {
    if (unmap != nullptr)
        unmap(chunk, CHUNK_SIZE);
    else
        ::operator delete(chunk);
}

vqHeap::Chunk vqHeap::new_chunk(bool in_large_pages) {
    if (in_large_pages && vm_embedder.map_memory != nullptr &&
        vm_embedder.unmap_memory != nullptr) {
        if (void* chunk = vm_embedder.map_memory(CHUNK_SIZE, true))
            return Chunk(static_cast<std::byte*>(chunk), {vm_embedder.unmap_memory});
    }
    return Chunk(static_cast<std::byte*>(::operator new(CHUNK_SIZE)), {nullptr});
}

std::byte* vqHeap::take_slab() {
    if (chunk_used_ == CHUNK_SIZE) {
        Chunk chunk = new_chunk(!chunks_.empty());
        chunks_.push_back(std::move(chunk));
        chunk_used_ = 0;
    }
    std::byte* slab = chunks_.back().get() + chunk_used_;
    chunk_used_ += SLAB_SIZE;
    return slab;
}

void vqHeap::add_slab(size_t size_class) {
    const size_t block_size = (size_class + 1) * GRANULE;
    std::byte* slab = take_slab();
    FreeBlock*& list = free_lists_[size_class];
    for (size_t block = SLAB_SIZE / block_size; block-- > 0;)
        list = new (slab + block * block_size) FreeBlock{list};
}
