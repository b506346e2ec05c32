// Rows of masks, 32 pixels at a time.
//
// A *group* is a word with the leftmost of up to 32 pixels in its highest bit. It may start at any
// column, and only the bytes that hold its pixels are touched.
#pragma once

#include <array>

#include "kernels/detail/pixel_types.h"
#include "kernels/planes.h"

constexpr int GROUP_PIXELS = 32;

// A table, because a shift by the loop's counter would keep the loop from being vectorised.
inline constexpr auto GROUP_BIT = [] {
    std::array<uint32_t, GROUP_PIXELS> bits{};
    for (int i = 0; i < GROUP_PIXELS; ++i)
        bits[i] = 0x80000000u >> i;
    return bits;
}();

// The first `count` pixels, 1 to 32, all set.
constexpr uint32_t full_group(int count) { return ~0u << (GROUP_PIXELS - count); }

inline uint32_t read_group(const uint8_t* row, int32_t x, int count) {
    const uint8_t* bytes = row + (x >> 3);
    const int skipped = x & 7;
    uint64_t window = 0;
    for (int i = 0; i < 5 && 8 * i < skipped + count; ++i)
        window |= uint64_t{bytes[i]} << (56 - 8 * i);
    return window << skipped >> 32 & full_group(count);
}

// As read_group; an absent mask is all set.
inline uint32_t visible_group(const vqConstMaskView& mask, vqPoint at, int count) {
    return mask ? read_group(mask.row(at.y), at.x, count) : full_group(count);
}

inline void write_group(uint8_t* row, int32_t x, int count, uint32_t group) {
    uint8_t* bytes = row + (x >> 3);
    const int skipped = x & 7;
    const uint64_t changed = uint64_t{full_group(count)} << (32 - skipped);
    const uint64_t window = uint64_t{group} << (32 - skipped) & changed;
    for (int i = 0; i < 5 && 8 * i < skipped + count; ++i)
        bytes[i] = (bytes[i] & ~(changed >> (56 - 8 * i))) | window >> (56 - 8 * i);
}

// The group whose pixel i is `is_set(i)`.
template <typename IsSet>
uint32_t make_group(int count, IsSet is_set) {
    uint32_t group = 0;
    for (ptrdiff_t i = 0; i < count; ++i)
        group |= GROUP_BIT[i] & -static_cast<uint32_t>(is_set(i));
    return group;
}

// Lays a group over a mask, by the rules of pix_combine_masks.
inline void combine_group(uint8_t* row, int32_t x, int count, uint32_t group, vqMaskMode mode) {
    const uint32_t old = read_group(row, x, count);
    switch (mode) {
    case MASKVISIBLE:
    case MASKOR:
        return write_group(row, x, count, old | group);
    case MASKINVISIBLE:
        return write_group(row, x, count, old & ~group);
    case MASKVANILLACOPY:
        return write_group(row, x, count, group);
    case MASKXOR:
        return write_group(row, x, count, old ^ group);
    case MASKAND:
        return write_group(row, x, count, old & group);
    }
}

// Calls `work(x, count)` along a row. Whole groups have a call of their own, with a constant count.
template <typename Work>
void for_each_group(int32_t width, const Work& work) {
    int32_t x = 0;
    for (; width - x >= GROUP_PIXELS; x += GROUP_PIXELS)
        work(x, GROUP_PIXELS);
    if (x < width)
        work(x, width - x);
}

// Calls `work(corner of the group, count)` all over a rectangle of this size.
template <typename Work>
void for_each_group(vqSize size, const Work& work) {
    for (int32_t y = 0; y < size.height; ++y)
        for_each_group(size.width, [&](int32_t x, int count) { work(vqPoint{x, y}, count); });
}

// Replaces the pixels that are set in `group` by `change(old pixel, i)`.
template <typename Pixel, typename Change>
void change_group(Pixel pixel, uint8_t* first, int count, uint32_t group, Change change) {
    if (group == 0)
        return;
    change_row(pixel, first, count, [=](uint32_t old, ptrdiff_t i) {
        const uint32_t changed = change(old, i);
        return group & GROUP_BIT[i] ? changed : old;
    });
}

// Replaces by `change(old pixel, x)` those pixels of a row whose bit, from `mask_x` on, is set.
template <typename Pixel, typename Change>
void change_masked_row(Pixel pixel, uint8_t* row, int32_t width, const uint8_t* mask_row,
                       int32_t mask_x, Change change) {
    for_each_group(width, [=](int32_t x, int count) {
        change_group(pixel, row + x * pixel.BYTES, count, read_group(mask_row, mask_x + x, count),
                     [=](uint32_t old, ptrdiff_t i) { return change(old, x + i); });
    });
}
