// Pictures of noise, and the kernels' rules stated one pixel at a time.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kernels/views.h"

// Each size, both places of the fourth byte, both widths of green, and exchanged bytes.
inline constexpr vqPixelFormat SOME_FORMATS[] = {vqPixelFormat::Bgr15Swapped, vqPixelFormat::Rgb16,
                                                 vqPixelFormat::Bgr24, vqPixelFormat::Argb32,
                                                 vqPixelFormat::Bgra32};

// Wide enough for two whole vectors of bytes and a rest.
inline constexpr vqSize TEST_SIZE{83, 7};

// Odd offsets, narrow strips, every kind of overhang, and nonsense.
inline constexpr vqBlitArea SOME_AREAS[] = {
    {{0, 0}, {0, 0}, TEST_SIZE},         {{3, 1}, {9, 2}, {71, 4}},
    {{13, 2}, {6, 0}, {5, 3}},           {{-4, 2}, {5, -1}, {500, 500}},
    {{1, 1}, {1, 1}, {-3, 2}},           {{0, 0}, {-9, -2}, {INT32_MAX, INT32_MAX}},
    {{0, 0}, {INT32_MAX, 0}, {900, 90}}, {{INT32_MIN, 0}, {0, 0}, {900, 90}}};

// Rows are padded, except the last: a comparison sees stray writes, and a sanitizer stray reads.
struct Picture {
    vqSize size;
    vqPixelFormat format;
    std::vector<uint8_t> pixel_bytes, mask_bytes, alpha_bytes;

    explicit Picture(unsigned seed, vqPixelFormat format = vqPixelFormat::Bgra32,
                     vqSize size = TEST_SIZE)
        : size(size), format(format) {
        std::minstd_rand random(seed);
        const auto noise = [&](ptrdiff_t row_bytes) {
            std::vector<uint8_t> bytes((row_bytes + PADDING) * size.height - PADDING);
            for (uint8_t& byte : bytes)
                byte = random() >> 8;
            return bytes;
        };
        pixel_bytes = noise(size.width * pix_bytes_per_pixel(format));
        mask_bytes = noise((size.width + 7) / 8);
        alpha_bytes = noise(size.width);
        for (uint8_t& byte : alpha_bytes)
            if (random() % 2)
                byte = random() % 2 ? 255 : 0;
    }

    vqPixelView pixels() {
        return {pixel_bytes.data(), size, size.width * pix_bytes_per_pixel(format) + PADDING,
                format};
    }
    vqMaskView mask() { return {mask_bytes.data(), size, (size.width + 7) / 8 + PADDING}; }
    vqAlphaView alpha() { return {alpha_bytes.data(), size, size.width + PADDING}; }

    friend bool operator==(const Picture&, const Picture&) = default;
    friend void PrintTo(const Picture& picture, std::ostream* out) {
        *out << "a picture of format " << static_cast<int>(picture.format);
    }

    static constexpr int PADDING = 4;
};

template <typename Visit>
void for_each_point(vqSize size, Visit visit) {
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x)
            visit(vqPoint{x, y});
}

// Calls `visit(from, to)` for the pixels of the area that lie in two pictures of TEST_SIZE.
template <typename Visit>
void for_each_move(vqBlitArea area, Visit visit) {
    for_each_point(TEST_SIZE, [&](vqPoint to) {
        const vqPoint from = area.from + (to - area.to);
        if (area.target().contains(to) && rect_of(TEST_SIZE).contains(from))
            visit(from, to);
    });
}

// Runs `kernel(source, target, area)` on noise, and expects what `rule(source, from, target, to)`
// does to each pixel.
template <typename Kernel, typename Rule>
void expect_rule(Kernel kernel, Rule rule) {
    for (const vqPixelFormat format : SOME_FORMATS) {
        for (const vqBlitArea& area : SOME_AREAS) {
            Picture source(1, format), actual(2, format), expected = actual;
            kernel(source, actual, area);
            for_each_move(area,
                          [&](vqPoint from, vqPoint to) { rule(source, from, expected, to); });
            EXPECT_EQ(actual, expected) << "area " << &area - SOME_AREAS;
        }
    }
}

// The colour whose channels are `channel(shift)`.
template <typename Channel>
uint32_t colour_from(Channel channel) {
    return channel(16) << 16 | channel(8) << 8 | channel(0);
}

inline int channel_of(uint32_t colour, int shift) { return colour >> shift & 0xFF; }

inline uint32_t blended(uint32_t from, uint32_t to, int weight) {
    return colour_from([=](int shift) {
        const int old = channel_of(from, shift);
        return old + ((channel_of(to, shift) - old) * weight >> 8);
    });
}

// A mask as lines of '#' and '.'.
inline std::string drawing_of(vqConstMaskView mask) {
    std::string text;
    for_each_point(mask.size, [&](vqPoint at) {
        text += at.x == 0 && at.y > 0 ? " " : "";
        text += mask.bit(at) ? '#' : '.';
    });
    return text;
}

inline Picture cleared_picture(vqSize size, vqPixelFormat format = vqPixelFormat::Bgra32) {
    Picture picture(1, format, size);
    for (auto* bytes : {&picture.pixel_bytes, &picture.mask_bytes, &picture.alpha_bytes})
        bytes->assign(bytes->size(), 0);
    return picture;
}
