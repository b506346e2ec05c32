// The machine's memory: counted, bounded, and quick for the small blocks that scripts mostly make.
//
// Small blocks are cut from slabs and go back to a free list of their size. The slabs are cut in
// turn from chunks of address space. A machine that fills its first chunk is a busy one, so the
// chunks after it are asked for in large pages where the embedder can map them: a large page is
// resident as a whole, but costs one fault and one entry of the address cache where small pages
// cost hundreds. Under the address sanitizer every block is the system's, so that it sees each use
// after a release.
//
// Allocating and releasing a block only take it from or put it on its list. What a collection frees
// is sorted out after it, by `after_collection`: each slab's free blocks are counted, a slab that
// is all free leaves its list for the pool of slabs that every size draws from, and a chunk that is
// all free goes back to the system, unless the blocks that can be allocated before the next
// collection would then need it again. Counting walks every free block, so it is done only when
// the heap holds well more than the next collection can need, and either the collections since the
// last count freed at least half as much as the lists hold, or the small blocks in use have fallen
// to below half of their most since then; each count in a row that finds little doubles both bars.
// Chunks left all free are given back after every collection, as what the next one can need falls.
//
// Large blocks have a mapping of their own where the embedder gives one, and go back to the system
// as they are released: the free store would keep what a large block held once it was released.
// The smaller of the large blocks come from the free store, which is asked to give back its free
// pages after a collection when the blocks of it in use have fallen by more than the next
// collection can need.
#pragma once

#include <array>
#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VQ_HEAP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_HEAP_SANITIZED 1
#endif
#endif

class vqHeap {
public:
    // Scripts see the bytes in use as a 32-bit count.
    static constexpr size_t MAX_BYTES_IN_USE = UINT32_MAX - 1;

    size_t bytes_in_use() const { return bytes_in_use_; }

    // `size` is not 0. Throws std::bad_alloc.
    void* allocate(size_t size) {
        FreeBlock* block = is_small(size) ? free_lists_[size_class(size)] : nullptr;
        if (block == nullptr) [[unlikely]]
            return allocate_fresh(size);
        free_lists_[size_class(size)] = block->next;
        bytes_in_use_ += size;
        return block;
    }

    void release(void* block, size_t size) {
        bytes_in_use_ -= size;
        if (is_small(size)) [[likely]] {
            free_lists_[size_class(size)] = new (block) FreeBlock{free_lists_[size_class(size)]};
        } else {
            release_large(block, size);
        }
    }

    template <typename T>
    T* allocate_array(size_t count, T filler) {
        if (count == 0)
            return nullptr;
        T* elements = static_cast<T*>(allocate(count * sizeof(T)));
        std::uninitialized_fill_n(elements, count, filler);
        return elements;
    }

    template <typename T>
    void release_array(std::span<T> elements) {
        if (!elements.empty())
            release(elements.data(), elements.size_bytes());
    }

    // Count memory that a record holds through a standard container.
    void charge(size_t size) {
        bytes_in_use_ += size;
        bytes_outside_slabs_ += size;
    }
    void refund(size_t size) {
        bytes_in_use_ -= size;
        bytes_outside_slabs_ -= size;
    }

    // Told by the collector when it has swept `freed` bytes and set the next collection to run at
    // `next_collection_at` bytes in use. Never allocates and never throws.
    void after_collection(size_t freed, size_t next_collection_at);

    // The chunks of address space that the heap holds.
    size_t chunk_count() const { return chunks_.size(); }

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    static constexpr size_t GRANULE = 8;
    static constexpr size_t MAX_SMALL_SIZE = 384;
    static constexpr size_t SLAB_SIZE = 16 * 1024;
    static constexpr size_t CHUNK_SIZE = 2 * 1024 * 1024;
    static constexpr size_t SLABS_PER_CHUNK = CHUNK_SIZE / SLAB_SIZE;
    static constexpr size_t SIZE_CLASSES = MAX_SMALL_SIZE / GRANULE;
    static constexpr size_t MAX_FUTILE_MENDS = 8;

    // Gives a chunk back the way it was had.
    struct ChunkRelease {
        void (*unmap)(void* chunk, size_t size);
        void operator()(std::byte* chunk) const;
    };

    // A chunk lies on a boundary of its size, so that the chunk and slab of a block follow from its
    // address.
    struct Chunk {
        std::unique_ptr<std::byte, ChunkRelease> memory;
        std::bitset<SLABS_PER_CHUNK> slabs_in_use;
        std::array<uint8_t, SLABS_PER_CHUNK> size_classes; // of the slabs in use
        std::array<uint16_t, SLABS_PER_CHUNK> free_blocks; // counted by `mend`
    };

    static constexpr bool is_small([[maybe_unused]] size_t size) {
#ifdef VQ_HEAP_SANITIZED
        return false;
#else
        return size <= MAX_SMALL_SIZE;
#endif
    }

    static constexpr size_t size_class(size_t size) { return (size - 1) / GRANULE; }
    static constexpr size_t block_size(size_t size_class) { return (size_class + 1) * GRANULE; }

    static size_t slab_index(const void* block) {
        return (std::bit_cast<uintptr_t>(block) & (CHUNK_SIZE - 1)) / SLAB_SIZE;
    }

    void* allocate_fresh(size_t size);
    void release_large(void* block, size_t size);
    void add_slab(size_t size_class);
    std::byte* take_slab(size_t size_class);
    void add_chunk();
    static std::unique_ptr<std::byte, ChunkRelease> new_chunk(bool in_large_pages);
    std::vector<Chunk>::iterator first_chunk_after(const void* address);
    Chunk& chunk_of(const void* block);
    void mend();
    void return_free_store(size_t bytes_wanted);
    bool release_empty_chunks(size_t bytes_wanted);
    void refill_pool();

    size_t bytes_in_use_ = 0;
    size_t bytes_outside_slabs_ = 0; // the large blocks' and the charged
    size_t bytes_in_store_ = 0;      // the large blocks' from the free store
    size_t most_in_store_ = 0;       // since the free store last gave back its free pages
    size_t slabs_in_use_ = 0;
    size_t freed_since_mend_ = 0;
    size_t most_small_since_mend_ = 0; // of the small blocks' bytes in use after a collection
    size_t futile_mends_ = 0;          // in a row; each doubles the bars of the next
    std::array<FreeBlock*, SIZE_CLASSES> free_lists_{};
    std::vector<Chunk> chunks_;          // by address
    std::vector<std::byte*> free_slabs_; // the last is taken first
};
