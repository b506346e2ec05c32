/*
 * Copies pixels between views, converts them between formats, and fills areas with one colour,
 * whole or through a mask. Each function cuts its area, then hands the cut views to a row loop.
 * Equal formats let pix_blit move raw bytes, while all conversions meet in convert, whose
 * keep_fourth flag is what sets pix_blit and pix_convert apart.
 */
#include "kernels/blit.h"

#include "base/memory.h"
#include "kernels/detail/mask_bits.h"
#include "kernels/detail/overlap.h"
#include "kernels/detail/pixel_types.h"

namespace {

// Both views have one size. The rows go in the order that reads each before it is overwritten.
void copy_rows(vqConstPixelView source, vqPixelView target) {
    const int32_t height = target.size.height;
    // If the target begins inside the source's bytes, the last row goes first. Moving three rows
    // down by one copies rows 2, 1, 0; the other order would overwrite row 1 before it was read.
    // std::less is used because it orders pointers into different buffers too.
    const bool upward = std::less<const uint8_t*>()(source.data, target.data) &&
                        std::less<const uint8_t*>()(target.data, end_of(source));
    const ptrdiff_t bytes = row_bytes(target);
    for (int32_t i = 0; i < height; ++i) {
        const int32_t y = upward ? height - 1 - i : i;
        mem_move(target.row(y), source.row(y), bytes);
    }
}

// `converted(source pixel)` has 0 as its fourth byte.
template <typename From, typename To, typename Converted>
void convert_rows(From from, vqConstPixelView source, To to, vqPixelView target, bool keep_fourth,
                  Converted converted) {
    // Only a 4-byte pixel has bits outside colour_bits. For the smaller sizes the loaded value has
    // none there, so the flag makes no difference.
    const uint32_t kept_bits = keep_fourth ? ~to.colour_bits : 0;
    for (int32_t y = 0; y < target.size.height; ++y) {
        const uint8_t* row = source.row(y);
        change_row(to, target.row(y), target.size.width, [=](uint32_t old, ptrdiff_t x) {
            return converted(from.load(row, x)) | (old & kept_bits);
        });
    }
}

void convert(vqConstPixelView source, vqPixelView target, bool keep_fourth) {
    // Between the default format and the screen's, as in every presented frame, the bytes reverse.
    const auto [lower, higher] = std::minmax(source.format, target.format);
    // Sorting the two formats lets one test catch both directions. It relies on Argb32 coming
    // before Bgra32 in the enum.
    if (lower == vqPixelFormat::Argb32 && higher == vqPixelFormat::Bgra32)
        return vectorised([&] {
            const vqPixel32 to(target.format);
            // The mask drops the source's fourth byte after the swap. Otherwise it would be or-ed
            // with the kept one, and 0xF0 over 0x0F would become 0xFF.
            convert_rows(vqPixel32(source.format), source, to, target, keep_fourth,
                         [=](uint32_t value) { return __builtin_bswap32(value) & to.colour_bits; });
        });
    // The nested calls build one loop for every pairing of the pixel types, with 0xRRGGBB as the
    // step between them.
    with_pixel_type(source.format, [&](auto from) {
        with_pixel_type(target.format, [&](auto to) {
            convert_rows(from, source, to, target, keep_fourth,
                         [=](uint32_t value) { return to.from_rgb(from.to_rgb(value)); });
        });
    });
}

} // namespace

void pix_blit(vqConstPixelView source, vqPixelView target, vqBlitArea area) {
    area = area.clipped(source.size, target.size);
    if (source.format == target.format)
        copy_rows(source.sub(area.source()), target.sub(area.target()));
    else
        convert(source.sub(area.source()), target.sub(area.target()), true);
}

void pix_convert(vqConstPixelView source, vqPixelView target, vqBlitArea area) {
    area = area.clipped(source.size, target.size);
    // Equal formats take this way too, since copy_rows would carry the fourth byte along.
    convert(source.sub(area.source()), target.sub(area.target()), false);
}

void pix_blit_mask(vqConstPixelView source, vqConstMaskView mask, vqPixelView target,
                   vqBlitArea area) {
    if (source.format != target.format)
        return;
    area = area.clipped(source.size, target.size).clipped_to_source(mask.bounds());
    source = source.sub(area.source());
    target = target.sub(area.target());
    const auto copy = detach_from(target, source);
    for_each_row(target.format, area.size.height, [&](auto pixel, int32_t y) {
        const uint8_t* row = source.row(y);
        // The source view now starts at the cut corner but the mask does not, so the mask alone
        // still needs area.from.
        change_masked_row(pixel, target.row(y), area.size.width, mask.row(area.from.y + y),
                          area.from.x, [=](uint32_t, ptrdiff_t x) { return pixel.load(row, x); });
    });
}

void pix_template(vqConstMaskView stencil, vqPixelView target, vqBlitArea area, uint32_t colour) {
    area = area.clipped(stencil.size, target.size);
    target = target.sub(area.target());
    const uint32_t value = gfx_rgb_to_pixel(colour, target.format);
    for_each_row(target.format, area.size.height, [&](auto pixel, int32_t y) {
        // Here the stencil stands in the source's place, so area.from counts in its columns and
        // rows.
        change_masked_row(pixel, target.row(y), area.size.width, stencil.row(area.from.y + y),
                          area.from.x, [=](uint32_t, ptrdiff_t) { return value; });
    });
}

void pix_fill_rect(vqPixelView target, vqRect rect, uint32_t colour) {
    const uint32_t value = gfx_rgb_to_pixel(colour, target.format);
    change_pixels(target.sub(rect), [=](auto, uint32_t) { return value; });
}
