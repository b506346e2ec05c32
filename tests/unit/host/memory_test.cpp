/*
 * Checks that mapped memory is aligned, zeroed and writable to its last byte. Both tests pass
 * fresh blocks to one helper, which also gives them back.
 */
#include "host/memory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>

namespace {

// A block reads as zero, takes writes up to its end, and starts on `boundary`. It goes back after.
void expect_usable_block(void* mapped, size_t size, size_t boundary) {
    auto* block = static_cast<std::byte*>(mapped);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::bit_cast<uintptr_t>(block) % boundary, 0u) << size;
    const std::span<std::byte> bytes(block, size);
    // The zeros must be checked before the fill, which would hide them.
    EXPECT_TRUE(std::ranges::all_of(bytes, [](std::byte b) { return b == std::byte{}; }));
    std::ranges::fill(bytes, std::byte{0xA5});
    EXPECT_EQ(bytes.back(), std::byte{0xA5});
    host_unmap_memory(block, size);
}

} // namespace

TEST(Memory, MapsZeroedBlocksOnABoundaryOfTheirSize) {
    for (const size_t size : {size_t{64} << 10, size_t{2} << 20})
        for (const bool large_pages : {false, true})
            expect_usable_block(host_map_memory(size, large_pages), size, size);
}

TEST(Memory, MapsLargeBlocksFromTheBoundaryOfALargePage) {
    // The second size is no multiple of a page, so the last byte written lies inside a page, and
    // the block is given back by that same uneven size.
    for (const size_t size : {HOST_LARGE_PAGE, 3 * HOST_LARGE_PAGE + 12345})
        expect_usable_block(host_map_large_block(size), size, HOST_LARGE_PAGE);
}
