#include "vm/core/heap.h"
#include "vm/embedder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// What the machine asked of the embedder: each chunk that it holds, and whether in large pages.
std::map<void*, bool> mapped;
size_t unmapped_wrongly = 0;

constexpr size_t CHUNK_SIZE = size_t{2} << 20;

void* map_memory(size_t size, bool large_pages) {
    void* chunk = ::operator new (size, std::align_val_t{CHUNK_SIZE});
    mapped[chunk] = large_pages;
    return chunk;
}

// The large blocks that have a mapping of their own, by their size.
std::map<void*, size_t> blocks_mapped;
constexpr size_t PAGE_SIZE = 4096;

void* map_block(size_t size) {
    void* block = ::operator new (size, std::align_val_t{PAGE_SIZE});
    blocks_mapped[block] = size;
    return block;
}

void unmap_memory(void* chunk, size_t size) {
    if (const auto block = blocks_mapped.find(chunk); block != blocks_mapped.end()) {
        unmapped_wrongly += block->second != size;
        blocks_mapped.erase(block);
        ::operator delete (chunk, std::align_val_t{PAGE_SIZE});
        return;
    }
    unmapped_wrongly += mapped.erase(chunk) != 1 || size != CHUNK_SIZE;
    ::operator delete (chunk, std::align_val_t{CHUNK_SIZE});
}

size_t free_store_returns = 0;

} // namespace

// A small machine keeps to small pages; one that outgrows its first chunk takes large ones, and
// each goes back the way it came.
TEST(Heap, ChunksAfterTheFirstAreAskedForInLargePages) {
#ifdef VQ_HEAP_SANITIZED
    GTEST_SKIP() << "every block is the system's";
#endif
    vm_embedder.map_memory = map_memory;
    vm_embedder.unmap_memory = unmap_memory;
    {
        vqHeap heap;
        constexpr size_t BLOCK = 64;
        for (size_t bytes = 0; bytes < CHUNK_SIZE; bytes += BLOCK)
            heap.allocate(BLOCK);
        EXPECT_TRUE(mapped.empty());
        for (size_t bytes = 0; bytes < 2 * CHUNK_SIZE; bytes += BLOCK)
            heap.allocate(BLOCK);
        EXPECT_EQ(mapped.size(), 2u);
        EXPECT_TRUE(std::ranges::all_of(mapped, [](const auto& chunk) { return chunk.second; }));
        EXPECT_EQ(heap.bytes_in_use(), 3 * CHUNK_SIZE);
    }
    EXPECT_TRUE(mapped.empty());
    EXPECT_EQ(unmapped_wrongly, 0u);
    vm_embedder = {};
}

namespace {

constexpr size_t SLAB_SIZE = size_t{16} << 10;

class HeapAfterCollection : public testing::Test {
protected:
    void SetUp() override {
#ifdef VQ_HEAP_SANITIZED
        GTEST_SKIP() << "every block is the system's";
#endif
        vm_embedder.map_memory = map_memory;
        vm_embedder.unmap_memory = unmap_memory;
    }
    void TearDown() override { vm_embedder = {}; }

    // `chunks` chunks of blocks of `size`.
    std::vector<void*> fill(size_t size, size_t chunks = 3) {
        std::vector<void*> blocks;
        for (size_t bytes = 0; bytes < chunks * CHUNK_SIZE; bytes += size)
            blocks.push_back(heap->allocate(size));
        return blocks;
    }

    void release(const std::vector<void*>& blocks, size_t size) {
        for (void* block : blocks)
            heap->release(block, size);
    }

    std::optional<vqHeap> heap{std::in_place};
};

} // namespace

// Slabs that a collection leaves with no block in use serve any size, and the chunks that then hold
// nothing go back, while what is in use stays counted as it was.
TEST_F(HeapAfterCollection, EmptySlabsServeEverySizeAndEmptyChunksGoBack) {
    std::vector<void*> kept;
    for (int i = 0; i < 10; ++i)
        kept.push_back(heap->allocate(24));
    const std::vector<void*> dropped = fill(64);
    ASSERT_EQ(mapped.size(), 3u);
    release(dropped, 64);
    const size_t in_use = heap->bytes_in_use();
    EXPECT_EQ(in_use, 10 * 24u);

    heap->after_collection(dropped.size() * 64, 2 * in_use);
    EXPECT_EQ(heap->bytes_in_use(), in_use);
    EXPECT_EQ(heap->chunk_count(), 1u);
    EXPECT_TRUE(mapped.empty());

    const std::set<void*> freed(dropped.begin(), dropped.end());
    EXPECT_TRUE(freed.contains(heap->allocate(200)));
    EXPECT_TRUE(freed.contains(heap->allocate(376)));
    for (void* block : kept)
        heap->release(block, 24);
    heap.reset();
    EXPECT_EQ(unmapped_wrongly, 0u);
}

// A slab that keeps one block in use stays with its size; a collection gives nothing back then, and
// the blocks around the one kept serve their size again.
TEST_F(HeapAfterCollection, SlabsWithABlockInUseStayWithTheirSize) {
    std::vector<void*> blocks = fill(64);
    std::set<void*> kept;
    for (void* block : blocks)
        if (reinterpret_cast<uintptr_t>(block) % SLAB_SIZE == 0)
            kept.insert(block);
    std::erase_if(blocks, [&](void* block) { return kept.contains(block); });
    release(blocks, 64);

    heap->after_collection(blocks.size() * 64, 0);
    EXPECT_EQ(heap->bytes_in_use(), kept.size() * 64);
    EXPECT_EQ(heap->chunk_count(), 3u);
    EXPECT_EQ(mapped.size(), 2u);
    const std::set<void*> freed(blocks.begin(), blocks.end());
    EXPECT_TRUE(freed.contains(heap->allocate(64)));
    EXPECT_FALSE(freed.contains(heap->allocate(200)));
    heap.reset();
    EXPECT_TRUE(mapped.empty());
    EXPECT_EQ(unmapped_wrongly, 0u);
}

// Once a count has left chunks all free for what the next collection could need, a later
// collection that needs less gives them back, though it frees nothing itself. And where blocks that
// stay in use kept every slab through a count, a count after most of them have gone finds the slabs
// free, however little that frees against what the lists hold.
TEST_F(HeapAfterCollection, WhatADroppedDataSetHeldGoesBackOnceTheCollectionsSettle) {
    const std::vector<void*> dropped = fill(64, 5);
    release(dropped, 64);
    heap->after_collection(dropped.size() * 64, 2 * CHUNK_SIZE);
    EXPECT_EQ(heap->chunk_count(), 2u);
    heap->after_collection(0, 0);
    EXPECT_EQ(heap->chunk_count(), 1u);

    std::vector<void*> blocks = fill(64, 5);
    std::vector<void*> kept;
    std::erase_if(blocks, [&](void* block) {
        const bool keep = reinterpret_cast<uintptr_t>(block) % SLAB_SIZE == 0;
        if (keep)
            kept.push_back(block);
        return keep;
    });
    release(blocks, 64);
    heap->after_collection(blocks.size() * 64, 0);
    EXPECT_EQ(heap->chunk_count(), 5u);
    release(kept, 64);
    heap->after_collection(kept.size() * 64, 0);
    EXPECT_EQ(heap->chunk_count(), 1u);
    EXPECT_EQ(heap->bytes_in_use(), 0u);
    heap.reset();
    EXPECT_TRUE(mapped.empty());
    EXPECT_EQ(unmapped_wrongly, 0u);
}

// Large blocks from a size on have a mapping of their own, which goes as they are released. The
// free store serves those below it, and is asked to give back its free pages after a collection
// once the blocks of it in use have fallen by more than the next collection can take.
TEST_F(HeapAfterCollection, LargeBlocksGoBackToTheSystem) {
    vm_embedder.map_block = map_block;
    vm_embedder.return_free_memory = [] { ++free_store_returns; };
    free_store_returns = 0;
    constexpr size_t KILOBYTE = 1024;
    struct Case {
        size_t size;
        bool own_mapping;
    };
    for (const Case& large : {Case{392, false}, Case{128 * KILOBYTE - 8, false},
                              Case{128 * KILOBYTE, true}, Case{3 * CHUNK_SIZE / 2, true}}) {
        void* block = heap->allocate(large.size);
        EXPECT_EQ(blocks_mapped.contains(block), large.own_mapping) << large.size;
        heap->release(block, large.size);
        EXPECT_TRUE(blocks_mapped.empty()) << large.size;
    }

    std::vector<void*> blocks;
    for (size_t bytes = 0; bytes < 2 * CHUNK_SIZE; bytes += 64 * KILOBYTE)
        blocks.push_back(heap->allocate(64 * KILOBYTE));
    release(blocks, 64 * KILOBYTE);
    EXPECT_EQ(heap->bytes_in_use(), 0u);
    heap->after_collection(2 * CHUNK_SIZE, 2 * CHUNK_SIZE);
    EXPECT_EQ(free_store_returns, 0u);
    heap->after_collection(0, 0);
    EXPECT_EQ(free_store_returns, 1u);
    heap->after_collection(0, 0);
    EXPECT_EQ(free_store_returns, 1u);
    EXPECT_EQ(unmapped_wrongly, 0u);
}
