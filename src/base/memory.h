// Blocks whose size comes from a file or a script.
//
// Linux grants almost any request and kills the process when the pages are touched, so an absurd
// size is refused here, where it can still become "Out of memory!".
#pragma once

#include <cstdint>
#include <new>
#include <vector>

constexpr int64_t MAX_BLOCK_BYTES = INT32_MAX;

template <typename T = uint8_t>
constexpr bool mem_fits(int64_t count) {
    return count >= 0 && count <= MAX_BLOCK_BYTES / static_cast<int64_t>(sizeof(T));
}

// `count` zero-filled elements. Throws std::bad_alloc when they cannot be had.
template <typename T = uint8_t>
std::vector<T> mem_alloc(int64_t count) {
    if (!mem_fits<T>(count))
        throw std::bad_alloc();
    return std::vector<T>(static_cast<size_t>(count));
}
