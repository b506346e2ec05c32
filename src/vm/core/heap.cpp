#include "vm/core/heap.h"

#include "base/memory.h"
#include "vm/embedder.h"

#include <algorithm>
#include <functional>

namespace {

// Whether a large block has a mapping of its own.
bool is_mapped([[maybe_unused]] size_t size) {
#ifdef VQ_HEAP_SANITIZED
    return false;
#else
    constexpr size_t MIN_MAPPED_BLOCK = 128 * 1024;
    return size >= MIN_MAPPED_BLOCK && vm_embedder.map_block != nullptr &&
           vm_embedder.unmap_memory != nullptr;
#endif
}

} // namespace

void* vqHeap::allocate_fresh(size_t size) {
    if (size > MAX_BLOCK_BYTES || bytes_in_use_ + size > MAX_BYTES_IN_USE)
        throw std::bad_alloc();
    if (is_small(size)) {
        add_slab(size_class(size));
        return allocate(size);
    }
    void* block = nullptr;
    if (is_mapped(size)) {
        block = vm_embedder.map_block(size);
        if (block == nullptr)
            throw std::bad_alloc();
    } else {
        block = ::operator new(size);
        bytes_in_store_ += size;
        most_in_store_ = std::max(most_in_store_, bytes_in_store_);
    }
    bytes_in_use_ += size;
    bytes_outside_slabs_ += size;
    return block;
}

void vqHeap::release_large(void* block, size_t size) {
    bytes_outside_slabs_ -= size;
    if (is_mapped(size)) {
        vm_embedder.unmap_memory(block, size);
    } else {
        bytes_in_store_ -= size;
        ::operator delete(block);
    }
}

void vqHeap::ChunkRelease::operator()(std::byte* chunk) const {
    if (unmap != nullptr)
        unmap(chunk, CHUNK_SIZE);
    else
        ::operator delete (chunk, std::align_val_t{CHUNK_SIZE});
}

std::unique_ptr<std::byte, vqHeap::ChunkRelease> vqHeap::new_chunk(bool in_large_pages) {
    if (in_large_pages && vm_embedder.map_memory != nullptr &&
        vm_embedder.unmap_memory != nullptr) {
        if (void* chunk = vm_embedder.map_memory(CHUNK_SIZE, true))
            return {static_cast<std::byte*>(chunk), {vm_embedder.unmap_memory}};
    }
    return {static_cast<std::byte*>(::operator new (CHUNK_SIZE, std::align_val_t{CHUNK_SIZE})),
            {nullptr}};
}

// The pool is empty when a chunk is added, and takes its slabs from the lowest up.
void vqHeap::add_chunk() {
    Chunk chunk{new_chunk(!chunks_.empty()), {}, {}, {}};
    std::byte* memory = chunk.memory.get();
    free_slabs_.reserve((chunks_.size() + 1) * SLABS_PER_CHUNK);
    chunks_.insert(first_chunk_after(memory), std::move(chunk));
    for (size_t slab = SLABS_PER_CHUNK; slab-- > 0;)
        free_slabs_.push_back(memory + slab * SLAB_SIZE);
}

std::vector<vqHeap::Chunk>::iterator vqHeap::first_chunk_after(const void* address) {
    return std::ranges::upper_bound(
        chunks_, static_cast<const std::byte*>(address), std::less{},
        [](const Chunk& chunk) { return static_cast<const std::byte*>(chunk.memory.get()); });
}

vqHeap::Chunk& vqHeap::chunk_of(const void* block) { return *(first_chunk_after(block) - 1); }

std::byte* vqHeap::take_slab(size_t size_class) {
    if (free_slabs_.empty())
        add_chunk();
    std::byte* slab = free_slabs_.back();
    free_slabs_.pop_back();
    Chunk& chunk = chunk_of(slab);
    chunk.slabs_in_use.set(slab_index(slab));
    chunk.size_classes[slab_index(slab)] = static_cast<uint8_t>(size_class);
    ++slabs_in_use_;
    return slab;
}

void vqHeap::add_slab(size_t size_class) {
    const size_t size = block_size(size_class);
    std::byte* slab = take_slab(size_class);
    FreeBlock*& list = free_lists_[size_class];
    for (size_t block = SLAB_SIZE / size; block-- > 0;)
        list = new (slab + block * size) FreeBlock{list};
}

void vqHeap::after_collection(size_t freed, size_t next_collection_at) {
    freed_since_mend_ += freed;
    const size_t small_bytes = bytes_in_use_ - bytes_outside_slabs_;
    most_small_since_mend_ = std::max(most_small_since_mend_, small_bytes);
    // What may be allocated before the next collection, and of it what the small blocks may take,
    // with room for rounding.
    const size_t bytes_wanted = std::max(next_collection_at, bytes_in_use_) - bytes_in_use_;
    const size_t wanted = std::max(next_collection_at, bytes_outside_slabs_) - bytes_outside_slabs_;
    return_free_store(bytes_wanted);

    const size_t listed = std::max(slabs_in_use_ * SLAB_SIZE, small_bytes) - small_bytes;
    // Where a block in use keeps most slabs, counting again soon would find as little, unless most
    // of what was in use has gone since: the more counts in a row found little, the more.
    const bool worth_counting = 2 * freed_since_mend_ >= listed << futile_mends_ ||
                                (2 * small_bytes) << futile_mends_ < most_small_since_mend_;
    if (listed < CHUNK_SIZE || chunks_.size() * CHUNK_SIZE < wanted + wanted / 4 + 2 * CHUNK_SIZE ||
        !worth_counting) {
        // What the last count left all free goes back as what is wanted falls.
        if (release_empty_chunks(bytes_wanted))
            refill_pool();
        return;
    }
    freed_since_mend_ = 0;
    most_small_since_mend_ = small_bytes;
    const size_t slabs_before = slabs_in_use_;
    mend();
    if ((slabs_before - slabs_in_use_) * SLAB_SIZE < listed / 8)
        futile_mends_ = std::min(futile_mends_ + 1, MAX_FUTILE_MENDS);
    else
        futile_mends_ = 0;
    release_empty_chunks(bytes_wanted);
    refill_pool();
}

// Takes each slab whose blocks are all on its list off the list, keeping the order of the rest.
// Only the lists of the sizes that have such a slab are walked a second time: where every slab
// keeps a block in use, none is.
void vqHeap::mend() {
    static_assert(SIZE_CLASSES <= UINT8_MAX + 1);
    for (Chunk& chunk : chunks_)
        chunk.free_blocks.fill(0);
    Chunk* last = &chunks_.front();
    const auto chunk_holding = [&](const void* block) -> Chunk& {
        if (static_cast<size_t>(static_cast<const std::byte*>(block) - last->memory.get()) >=
            CHUNK_SIZE)
            last = &chunk_of(block);
        return *last;
    };
    for (const FreeBlock* list : free_lists_)
        for (const FreeBlock* block = list; block != nullptr; block = block->next)
            ++chunk_holding(block).free_blocks[slab_index(block)];

    // A slab out of use counts no block, so its stale size never matches.
    static constexpr auto BLOCKS_IN_SLAB = [] {
        std::array<uint16_t, SIZE_CLASSES> blocks{};
        for (size_t size_class = 0; size_class < SIZE_CLASSES; ++size_class)
            blocks[size_class] = static_cast<uint16_t>(SLAB_SIZE / block_size(size_class));
        return blocks;
    }();
    std::bitset<SIZE_CLASSES> with_a_free_slab;
    for (const Chunk& chunk : chunks_)
        for (size_t slab = 0; slab < SLABS_PER_CHUNK; ++slab)
            if (chunk.free_blocks[slab] == BLOCKS_IN_SLAB[chunk.size_classes[slab]])
                with_a_free_slab.set(chunk.size_classes[slab]);

    constexpr uint16_t GONE = UINT16_MAX;
    for (size_t size_class = 0; size_class < SIZE_CLASSES; ++size_class) {
        if (!with_a_free_slab[size_class])
            continue;
        FreeBlock** link = &free_lists_[size_class];
        while (FreeBlock* block = *link) {
            Chunk& chunk = chunk_holding(block);
            uint16_t& free_blocks = chunk.free_blocks[slab_index(block)];
            if (free_blocks < BLOCKS_IN_SLAB[size_class]) {
                link = &block->next;
                continue;
            }
            *link = block->next;
            if (free_blocks != GONE) {
                free_blocks = GONE;
                chunk.slabs_in_use.reset(slab_index(block));
                --slabs_in_use_;
            }
        }
    }
}

// What the free store holds beyond what the blocks allocated before the next collection can take
// goes back to the system.
void vqHeap::return_free_store(size_t bytes_wanted) {
    if (most_in_store_ < bytes_in_store_ + bytes_wanted + CHUNK_SIZE)
        return;
    most_in_store_ = bytes_in_store_;
    if (vm_embedder.return_free_memory != nullptr)
        vm_embedder.return_free_memory();
}

// Gives back the chunks that hold no slab in use, the highest first, as long as the pool still
// holds `bytes_wanted`. One chunk always stays. Tells whether any went.
bool vqHeap::release_empty_chunks(size_t bytes_wanted) {
    size_t pooled = (chunks_.size() * SLABS_PER_CHUNK - slabs_in_use_) * SLAB_SIZE;
    const size_t chunks_before = chunks_.size();
    for (size_t index = chunks_.size();
         index-- > 0 && chunks_.size() > 1 && pooled >= bytes_wanted + CHUNK_SIZE;) {
        if (chunks_[index].slabs_in_use.none()) {
            chunks_.erase(chunks_.begin() + static_cast<ptrdiff_t>(index));
            pooled -= CHUNK_SIZE;
        }
    }
    return chunks_.size() != chunks_before;
}

// Lays the free slabs out so that the lowest is taken first, which leaves the highest chunks to
// empty. Within the room that add_chunk reserved.
void vqHeap::refill_pool() {
    free_slabs_.clear();
    for (auto chunk = chunks_.rbegin(); chunk != chunks_.rend(); ++chunk)
        for (size_t slab = SLABS_PER_CHUNK; slab-- > 0;)
            if (!chunk->slabs_in_use[slab])
                free_slabs_.push_back(chunk->memory.get() + slab * SLAB_SIZE);
}
