/*
 * Edits the colours of a picture in place, derives a mask from a key colour, and mirrors pictures
 * together with their planes. Colours are converted to the target's format once, before the loops,
 * so that pixels can be compared as stored. pix_flip measures the picture once and gives that size
 * to every plane, which keeps pixels, mask and alpha aligned.
 */
#include "kernels/colour.h"

#include <algorithm>
#include <vector>

#include "kernels/detail/mask_bits.h"
#include "kernels/detail/overlap.h"
#include "kernels/detail/pixel_types.h"

namespace {

// Truncated, so a pure grey can come out one step darker.
uint32_t gray_of(uint32_t colour) {
    // Red takes everything above bit 15, so the top byte of the colour must be 0. Pure red gives
    // 255 * 0.299 = 76.2, cut to 76, and the product repeats that byte as 0x4C4C4C.
    const int32_t red = colour >> 16, green = colour >> 8 & 0xFF, blue = colour & 0xFF;
    return to_int32_in_range(red * 0.299 + green * 0.587 + blue * 0.114) * 0x010101;
}

template <typename Pixel>
void mirror_row(Pixel pixel, uint8_t* row, ptrdiff_t width) {
    // The ends move inwards until they meet: a width of 5 exchanges 0 with 4 and 1 with 3, and
    // column 2 stays.
    for (ptrdiff_t left = 0, right = width - 1; left < right; ++left, --right) {
        const uint32_t kept = pixel.load(row, left);
        pixel.store(row, left, pixel.load(row, right));
        pixel.store(row, right, kept);
    }
}

void mirror_mask_row(vqMaskView mask, int32_t y, int32_t width) {
    for (vqPoint left{0, y}, right{width - 1, y}; left.x < right.x; ++left.x, --right.x) {
        const bool kept = mask.bit(left);
        mask.set_bit(left, mask.bit(right));
        mask.set_bit(right, kept);
    }
}

void mirror_rows(const vqPictureView& target, vqSize size) {
    if (target.pixels)
        for_each_row(target.pixels.format, size.height, [&](auto pixel, int32_t y) {
            mirror_row(pixel, target.pixels.row(y), size.width);
        });
    for (int32_t y = 0; y < size.height; ++y) {
        if (target.mask)
            mirror_mask_row(target.mask, y, size.width);
        if (target.alpha)
            std::reverse(target.alpha.row(y), target.alpha.row(y) + size.width);
    }
}

template <typename View>
void reverse_rows(View view, vqSize size) {
    if (!view)
        return;
    // The view is a copy, so narrowing it is local. row_bytes then measures the common width, not
    // that of a wider plane.
    view.size = size;
    for (int32_t top = 0, bottom = size.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(view.row(top), view.row(top) + row_bytes(view), view.row(bottom));
}

} // namespace

void pix_colorkey_mask(vqConstPixelView source, vqMaskView mask, uint32_t key) {
    const vqSize size = rect_intersect(source.bounds(), mask.bounds()).size();
    const uint32_t hidden = gfx_rgb_to_pixel(key, source.format);
    for_each_row(source.format, size.height, [&](auto pixel, int32_t y) {
        for_each_group(size.width, [&](int32_t x, int count) {
            const uint8_t* first = source.row(y) + x * pixel.BYTES;
            write_group(mask.row(y), x, count, make_group(count, [=](ptrdiff_t i) {
                            return (pixel.load(first, i) & pixel.colour_bits) != hidden;
                        }));
        });
    });
}

void pix_replace_colors(vqPixelView target, std::span<const vqColourPair> pairs) {
    std::vector<vqColourPair> values;
    for (const vqColourPair pair : pairs)
        values.push_back(
            {gfx_rgb_to_pixel(pair.from, target.format), gfx_rgb_to_pixel(pair.to, target.format)});
    // The lambda is copied for each row, so it holds the list by reference to avoid copying the
    // vector as well.
    change_pixels(target, [&values](auto pixel, uint32_t old) {
        uint32_t result = old;
        for (const vqColourPair pair : values) {
            // The pairs A to B and B to A show the difference. In a 3-byte format both compare
            // with the old pixel, and the colours change places. Otherwise A becomes B and then A
            // again, while B becomes A, so both end as A.
            const uint32_t compared = pixel.BYTES == 3 ? old : result;
            if ((compared & pixel.colour_bits) == pair.from)
                result = pair.to;
        }
        return result;
    });
}

void pix_gray(vqPixelView target) {
    change_pixels(target, [](auto pixel, uint32_t old) {
        return pixel.from_rgb(gray_of(pixel.to_rgb(old)));
    });
}

void pix_invert(vqPixelView target) {
    // Flipping only the colour bits leaves a fourth byte alone, and a second call restores the
    // picture.
    change_pixels(target, [](auto pixel, uint32_t old) { return old ^ pixel.colour_bits; });
}

void pix_flip(const vqPictureView& target, Axis axis) {
    const vqSize size = target.bounds().size();
    if (axis == Axis::X)
        return mirror_rows(target, size);
    reverse_rows(target.pixels, size);
    reverse_rows(target.mask, size);
    reverse_rows(target.alpha, size);
}
