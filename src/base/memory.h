// Blocks whose size comes from a file or a script.
//
// Linux grants almost any request and kills the process when the pages are touched, so an absurd
// size is refused here, where it can still become "Out of memory!".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace detail {

// The first and the last N of `count` bytes, N <= count <= 2N, each read before either is written.
template <size_t N>
void mem_move_ends(uint8_t* target, const uint8_t* source, size_t count) {
    uint8_t first[N], last[N];
    std::memcpy(first, source, N);
    std::memcpy(last, source + count - N, N);
    std::memcpy(target, first, N);
    std::memcpy(target + count - N, last, N);
}

} // namespace detail

// As memmove, but a short run, such as a piece of a string or a row of a narrow strip, is moved
// without a call. Returns the end of what was written.
inline uint8_t* mem_move(uint8_t* target, const uint8_t* source, size_t count) {
    if (count > 32)
        std::memmove(target, source, count);
    else if (count >= 16)
        detail::mem_move_ends<16>(target, source, count);
    else if (count >= 8)
        detail::mem_move_ends<8>(target, source, count);
    else if (count >= 4)
        detail::mem_move_ends<4>(target, source, count);
    else if (count >= 2)
        detail::mem_move_ends<2>(target, source, count);
    else if (count == 1)
        *target = *source;
    return target + count;
}
inline char* mem_move(char* target, const char* source, size_t count) {
    return reinterpret_cast<char*>(mem_move(reinterpret_cast<uint8_t*>(target),
                                            reinterpret_cast<const uint8_t*>(source), count));
}
