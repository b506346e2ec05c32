// What the kernels work on: cheap views of memory that somebody else owns.
//
// A view knows its size, so a kernel can keep inside it. Each kind comes writable (vqPixelView) and
// read-only (vqConstPixelView), and the first converts to the second. A default view is empty and
// tests false, which is how an optional mask or alpha plane is left out. Pitches count bytes. The
// accessors of single rows and pixels check nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/geometry.h"
#include "kernels/pixel_format.h"

// Colour pixels.
template <typename Byte>
struct vqBasicPixelView {
    Byte* data = nullptr;
    vqSize size;
    ptrdiff_t pitch = 0;
    vqPixelFormat format = vqPixelFormat::Argb32;

    explicit operator bool() const { return data != nullptr; }
    operator vqBasicPixelView<const Byte>() const requires(!std::is_const_v<Byte>) {
        return {data, size, pitch, format};
    }

    int bytes_per_pixel() const { return pix_bytes_per_pixel(format); }
    vqRect bounds() const { return rect_of(size); }
    Byte* row(int32_t y) const { return data + y * pitch; }
    Byte* at(vqPoint point) const { return row(point.y) + ptrdiff_t{point.x} * bytes_per_pixel(); }

    // The part of `rect` that lies inside.
    vqBasicPixelView sub(vqRect rect) const {
        const vqRect kept = rect_intersect(rect, bounds());
        return {at(kept.origin()), kept.size(), pitch, format};
    }

    uint32_t pixel(vqPoint point) const {
        const Byte* bytes = at(point);
        switch (bytes_per_pixel()) {
        case 2:
            return load<uint16_t>(bytes);
        case 3:
            return bytes[0] << 16 | bytes[1] << 8 | bytes[2];
        default:
            return load<uint32_t>(bytes);
        }
    }

    void set_pixel(vqPoint point, uint32_t value) const {
        Byte* bytes = at(point);
        switch (bytes_per_pixel()) {
        case 2:
            return store<uint16_t>(bytes, value);
        case 3:
            bytes[0] = value >> 16;
            bytes[1] = value >> 8;
            bytes[2] = value;
            return;
        default:
            return store<uint32_t>(bytes, value);
        }
    }

    uint32_t rgb(vqPoint point) const { return gfx_pixel_to_rgb(pixel(point), format); }
    void set_rgb(vqPoint point, uint32_t colour) const {
        set_pixel(point, gfx_rgb_to_pixel(colour, format));
    }

private:
    template <typename Word>
    static Word load(const Byte* bytes) {
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    template <typename Word>
    static void store(Byte* bytes, Word word) {
        std::memcpy(bytes, &word, sizeof word);
    }
};

// One bit a pixel, the leftmost in the highest bit of its byte. A set bit is a visible pixel.
template <typename Byte>
struct vqBasicMaskView {
    Byte* data = nullptr;
    vqSize size;
    ptrdiff_t pitch = 0;

    explicit operator bool() const { return data != nullptr; }
    operator vqBasicMaskView<const Byte>() const requires(!std::is_const_v<Byte>) {
        return {data, size, pitch};
    }

    vqRect bounds() const { return rect_of(size); }
    Byte* row(int32_t y) const { return data + y * pitch; }

    bool bit(vqPoint point) const { return row(point.y)[point.x >> 3] & 0x80 >> (point.x & 7); }
    void set_bit(vqPoint point, bool visible) const {
        Byte& byte = row(point.y)[point.x >> 3];
        const int bit = 0x80 >> (point.x & 7);
        byte = visible ? byte | bit : byte & ~bit;
    }
};

// One byte a pixel: alpha (0 transparent, 255 opaque), coverage, or pens.
template <typename Byte>
struct vqBasicAlphaView {
    Byte* data = nullptr;
    vqSize size;
    ptrdiff_t pitch = 0;

    explicit operator bool() const { return data != nullptr; }
    operator vqBasicAlphaView<const Byte>() const requires(!std::is_const_v<Byte>) {
        return {data, size, pitch};
    }

    vqRect bounds() const { return rect_of(size); }
    Byte* row(int32_t y) const { return data + y * pitch; }
    Byte* at(vqPoint point) const { return row(point.y) + point.x; }

    // The part of `rect` that lies inside.
    vqBasicAlphaView sub(vqRect rect) const {
        const vqRect kept = rect_intersect(rect, bounds());
        return {at(kept.origin()), kept.size(), pitch};
    }
};

// Pixels with their transparency. Any of the three may be absent.
template <typename Byte>
struct vqBasicPictureView {
    vqBasicPixelView<Byte> pixels;
    vqBasicMaskView<Byte> mask;
    vqBasicAlphaView<Byte> alpha;

    operator vqBasicPictureView<const Byte>() const requires(!std::is_const_v<Byte>) {
        return {pixels, mask, alpha};
    }

    // What all the parts that are present cover.
    vqRect bounds() const {
        vqRect common = pixels ? pixels.bounds() : mask ? mask.bounds() : alpha.bounds();
        if (mask)
            common = rect_intersect(common, mask.bounds());
        return alpha ? rect_intersect(common, alpha.bounds()) : common;
    }
};

using vqPixelView = vqBasicPixelView<uint8_t>;
using vqConstPixelView = vqBasicPixelView<const uint8_t>;
using vqMaskView = vqBasicMaskView<uint8_t>;
using vqConstMaskView = vqBasicMaskView<const uint8_t>;
using vqAlphaView = vqBasicAlphaView<uint8_t>;
using vqConstAlphaView = vqBasicAlphaView<const uint8_t>;
using vqPictureView = vqBasicPictureView<uint8_t>;
using vqConstPictureView = vqBasicPictureView<const uint8_t>;

// The rows of a mask are padded to a multiple of 16 pixels.
constexpr ptrdiff_t pix_mask_pitch(int32_t width) { return (ptrdiff_t{width} + 15) / 16 * 2; }

// An ARGB array: words 0xAARRGGBB, in rows without gaps.
inline vqPixelView pix_argb_view(uint32_t* words, vqSize size) {
    return {reinterpret_cast<uint8_t*>(words), size, ptrdiff_t{size.width} * 4};
}

inline vqConstPixelView pix_argb_view(const uint32_t* words, vqSize size) {
    return {reinterpret_cast<const uint8_t*>(words), size, ptrdiff_t{size.width} * 4};
}
