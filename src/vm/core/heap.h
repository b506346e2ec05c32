// The machine's memory: counted, bounded, and quick for the small blocks that scripts mostly make.
//
// Small blocks are cut from slabs and go back to a free list of their size. The slabs are cut in
// turn from chunks of address space. A machine that fills its first chunk is a busy one, so the
// chunks after it are asked for in large pages where the embedder can map them: a large page is
// resident as a whole, but costs one fault and one entry of the address cache where small pages
// cost hundreds. Under the address sanitizer every block is the system's, so that it sees each use
// after a release.
#pragma once

#include <array>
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
        if (is_small(size)) [[likely]]
            free_lists_[size_class(size)] = new (block) FreeBlock{free_lists_[size_class(size)]};
        else
            ::operator delete(block);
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
    void charge(size_t size) { bytes_in_use_ += size; }
    void refund(size_t size) { bytes_in_use_ -= size; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    static constexpr size_t GRANULE = 8;
    static constexpr size_t MAX_SMALL_SIZE = 384;
    static constexpr size_t SLAB_SIZE = 16 * 1024;
    static constexpr size_t CHUNK_SIZE = 2 * 1024 * 1024;

    // Gives a chunk back the way it was had.
    struct ChunkRelease {
        void (*unmap)(void* chunk, size_t size);
        void operator()(std::byte* chunk) const;
    };
    using Chunk = std::unique_ptr<std::byte, ChunkRelease>;

    static constexpr bool is_small([[maybe_unused]] size_t size) {
#ifdef VQ_HEAP_SANITIZED
        return false;
#else
        return size <= MAX_SMALL_SIZE;
#endif
    }

    static constexpr size_t size_class(size_t size) { return (size - 1) / GRANULE; }

    void* allocate_fresh(size_t size);
    void add_slab(size_t size_class);
    std::byte* take_slab();
    static Chunk new_chunk(bool in_large_pages);

    size_t bytes_in_use_ = 0;
    std::array<FreeBlock*, MAX_SMALL_SIZE / GRANULE> free_lists_{};
    std::vector<Chunk> chunks_;
    size_t chunk_used_ = CHUNK_SIZE; // of the last chunk
};
