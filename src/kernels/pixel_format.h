// The thirteen ways in which a pixel is stored.
//
// A format describes the *pixel value*: a 2- or 4-byte pixel as the processor loads it, a 3-byte
// pixel as its bytes in memory order, the first one highest. A *colour* is always 0xRRGGBB. The
// fourth byte of a 4-byte pixel is never transparency, which lives in masks and alpha planes.
#pragma once

#include <cstdint>

enum class vqPixelFormat : uint8_t {
    Rgb15,
    Bgr15,
    Rgb15Swapped, // "Swapped": the two bytes exchanged
    Bgr15Swapped,
    Rgb16,
    Bgr16,
    Rgb16Swapped,
    Bgr16Swapped,
    Rgb24,
    Bgr24,
    Argb32, // 0xAARRGGBB: ARGB arrays, and most screens
    Bgra32, // 0xBBGGRRAA, the bytes A, R, G, B: bitmaps, by default
    Rgba32, // 0xRRGGBBAA
};

constexpr int PIXEL_FORMAT_COUNT = 13;

// The bits of a word that are colour.
constexpr uint32_t RGB_BITS = 0xFFFFFF;

constexpr int pix_bytes_per_pixel(vqPixelFormat format) {
    return format < vqPixelFormat::Rgb24 ? 2 : format < vqPixelFormat::Argb32 ? 3 : 4;
}

// Where one channel lies in a pixel value.
struct vqChannelField {
    uint8_t shift = 0;
    uint8_t bits = 8;

    // As 0 to 255; the bits that a narrow field lacks are 0.
    constexpr uint32_t extract(uint32_t pixel) const {
        return (pixel >> shift & ((1u << bits) - 1)) << (8 - bits);
    }

    // Takes the low byte of `value`, and drops the bits for which the field has no room.
    constexpr uint32_t place(uint32_t value) const { return (value & 0xFF) >> (8 - bits) << shift; }
};

struct vqPixelLayout {
    vqChannelField red, green, blue;
    bool swapped = false;

    // Between a pixel value and the word that the fields describe, either way.
    constexpr uint32_t ordered(uint32_t pixel) const {
        return swapped ? (pixel & 0xFF) << 8 | (pixel >> 8 & 0xFF) : pixel;
    }

    constexpr uint32_t encode(uint32_t colour) const {
        return ordered(red.place(colour >> 16) | green.place(colour >> 8) | blue.place(colour));
    }

    constexpr uint32_t decode(uint32_t pixel) const {
        const uint32_t word = ordered(pixel);
        return red.extract(word) << 16 | green.extract(word) << 8 | blue.extract(word);
    }
};

inline constexpr vqPixelLayout PIXEL_LAYOUTS[PIXEL_FORMAT_COUNT] = {
    {{10, 5}, {5, 5}, {0, 5}},
    {{0, 5}, {5, 5}, {10, 5}},
    {{10, 5}, {5, 5}, {0, 5}, true},
    {{0, 5}, {5, 5}, {10, 5}, true},
    {{11, 5}, {5, 6}, {0, 5}},
    {{0, 5}, {5, 6}, {11, 5}},
    {{11, 5}, {5, 6}, {0, 5}, true},
    {{0, 5}, {5, 6}, {11, 5}, true},
    {{16}, {8}, {0}},
    {{0}, {8}, {16}},
    {{16}, {8}, {0}},
    {{8}, {16}, {24}},
    {{24}, {16}, {8}},
};

constexpr vqPixelLayout pix_layout(vqPixelFormat format) {
    return PIXEL_LAYOUTS[static_cast<int>(format)];
}

// The top byte of `colour` is ignored, and the bits of the pixel that hold no colour are 0.
constexpr uint32_t gfx_rgb_to_pixel(uint32_t colour, vqPixelFormat format) {
    return pix_layout(format).encode(colour);
}

constexpr uint32_t gfx_pixel_to_rgb(uint32_t pixel, vqPixelFormat format) {
    return pix_layout(format).decode(pixel);
}
