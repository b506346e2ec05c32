// What lets one loop serve every pixel size, at the speed of the processor that runs it.
//
// A kernel is a generic lambda over a *pixel type*, a small value that loads, stores and blends the
// pixels of a row. The loops are written without branches and take their arguments by value, since
// the compiler must assume that a store to pixels changes whatever it reaches through a reference.
#pragma once

#include <cstring>

#include "kernels/views.h"

// The blend step of blend.h on the four bytes of a word, two at a time.
constexpr uint32_t blend_bytes(uint32_t from, uint32_t to, uint32_t weight) {
    constexpr uint32_t EVEN = 0x00FF00FF;
    const auto pair = [weight](uint32_t a, uint32_t b) { return (a << 8) + (b - a) * weight; };
    return (pair(from & EVEN, to & EVEN) >> 8 & EVEN) |
           (pair(from >> 8 & EVEN, to >> 8 & EVEN) & ~EVEN);
}

// value * factor / 255, in the 16 bits that vector units multiply fastest.
constexpr uint8_t scale_byte(uint8_t value, uint8_t factor) {
    return static_cast<uint16_t>(value * factor) / uint16_t{255};
}

template <typename Word>
struct vqWordStorage {
    static constexpr ptrdiff_t BYTES = sizeof(Word);

    static uint32_t load(const uint8_t* row, ptrdiff_t x) {
        Word word;
        std::memcpy(&word, row + x * BYTES, BYTES);
        return word;
    }

    static void store(uint8_t* row, ptrdiff_t x, Word word) {
        std::memcpy(row + x * BYTES, &word, BYTES);
    }
};

struct vqTripleStorage {
    static constexpr ptrdiff_t BYTES = 3;

    static uint32_t load(const uint8_t* row, ptrdiff_t x) {
        return row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2];
    }

    static void store(uint8_t* row, ptrdiff_t x, uint32_t value) {
        row[3 * x] = value >> 16;
        row[3 * x + 1] = value >> 8;
        row[3 * x + 2] = value;
    }
};

// Arithmetic works on *channels*: a word with one channel a byte, in whichever order is cheapest.
template <typename Storage>
struct vqColourPixel : Storage {
    using Channels = uint32_t;
    static constexpr bool NARROW = Storage::BYTES == 2;

    explicit vqColourPixel(vqPixelFormat format)
        : colour_bits(NARROW ? 0xFFFF : gfx_rgb_to_pixel(RGB_BITS, format)),
          layout_(pix_layout(format)) {}

    uint32_t to_rgb(uint32_t pixel) const { return known_layout().decode(pixel); }
    uint32_t from_rgb(uint32_t colour) const { return known_layout().encode(colour); }

    Channels unpack(uint32_t pixel) const { return NARROW ? to_rgb(pixel) : pixel; }
    uint32_t pack(Channels channels) const {
        return NARROW ? from_rgb(channels) : channels & colour_bits;
    }

    // Every 2-byte format takes a colour to blend with as 5-6-5, even those with 5 bits of green.
    Channels channels_of(uint32_t colour) const {
        return NARROW ? colour & 0xF8FCF8 : from_rgb(colour);
    }

    uint32_t blend_toward(uint32_t from, Channels to, uint32_t weight) const {
        return pack(blend_bytes(unpack(from), to, weight));
    }

    uint32_t blend(uint32_t from, uint32_t to, uint32_t weight) const {
        return blend_toward(from, unpack(to), weight);
    }

    uint32_t colour_bits; // all of a pixel but a fourth byte

private:
    // Spells out what the size implies, for the compiler to fold.
    vqPixelLayout known_layout() const {
        if (NARROW)
            return layout_;
        return {{layout_.red.shift}, {layout_.green.shift}, {layout_.blue.shift}};
    }

    vqPixelLayout layout_;
};

using vqPixel16 = vqColourPixel<vqWordStorage<uint16_t>>;
using vqPixel24 = vqColourPixel<vqTripleStorage>;
using vqPixel32 = vqColourPixel<vqWordStorage<uint32_t>>;

// Lets the loops that move and interpolate pixels serve 8-bit planes too.
struct vqPlanePixel : vqWordStorage<uint8_t> {
    using Channels = uint8_t;

    static Channels unpack(uint32_t pixel) { return pixel; }
    static uint32_t pack(Channels channels) { return channels; }
};

#ifdef __x86_64__
template <typename Work>
[[gnu::target("avx2"), gnu::flatten]] void run_with_avx2(const Work& work) {
    work();
}
#endif

// Runs `work`, which is compiled, with all that it calls, once more for wider vectors.
template <typename Work>
void vectorised(const Work& work) {
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2"))
        return run_with_avx2(work);
#endif
    work();
}

// Calls `work` with the pixel type of `format`. Only the usual size gets the second compilation.
template <typename Work>
void with_pixel_type(vqPixelFormat format, const Work& work) {
    switch (pix_bytes_per_pixel(format)) {
    case 2:
        return work(vqPixel16(format));
    case 3:
        return work(vqPixel24(format));
    default:
        return vectorised([&] { work(vqPixel32(format)); });
    }
}

// Calls `work(pixel, y)` for each of the first `height` rows.
template <typename Work>
void for_each_row(vqPixelFormat format, int32_t height, const Work& work) {
    with_pixel_type(format, [&](auto pixel) {
        for (int32_t y = 0; y < height; ++y)
            work(pixel, y);
    });
}

// Replaces each pixel of a row by `change(old pixel, x)`.
template <typename Pixel, typename Change>
void change_row(Pixel pixel, uint8_t* row, ptrdiff_t width, Change change) {
    for (ptrdiff_t x = 0; x < width; ++x)
        pixel.store(row, x, change(pixel.load(row, x), x));
}

// Replaces each pixel of a view by `change(pixel type, old pixel)`.
template <typename Change>
void change_pixels(vqPixelView target, Change change) {
    for_each_row(target.format, target.size.height, [&](auto pixel, int32_t y) {
        change_row(pixel, target.row(y), target.size.width,
                   [=](uint32_t old, ptrdiff_t) { return change(pixel, old); });
    });
}
