#include "host/memory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>

TEST(Memory, MapsZeroedBlocksOnABoundaryOfTheirSize) {
    for (const size_t size : {size_t{64} << 10, size_t{2} << 20}) {
        for (const bool large_pages : {false, true}) {
            auto* block = static_cast<std::byte*>(host_map_memory(size, large_pages));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(std::bit_cast<uintptr_t>(block) % size, 0u) << size;
            const std::span<std::byte> bytes(block, size);
            EXPECT_TRUE(std::ranges::all_of(bytes, [](std::byte b) { return b == std::byte{}; }));
            std::ranges::fill(bytes, std::byte{0xA5});
            EXPECT_EQ(bytes.back(), std::byte{0xA5});
            host_unmap_memory(block, size);
        }
    }
}
