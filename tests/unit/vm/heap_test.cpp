#include "vm/core/heap.h"
#include "vm/embedder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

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

void unmap_memory(void* chunk, size_t size) {
    unmapped_wrongly += mapped.erase(chunk) != 1 || size != CHUNK_SIZE;
    ::operator delete (chunk, std::align_val_t{CHUNK_SIZE});
}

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
