/*
 * Paints pictures or a plain colour into a target through per-pixel weights, and tints or mixes
 * areas. The two blits and pix_mix cut the area first, because the row loops check no bounds. They
 * then move the pixel and alpha views to the cut corner, so that one x and y fits them all, and
 * copy a source that shares the target's memory. for_each_row picks the pixel type, and the row
 * templates take their paint as a lambda, so texture and colour run through the same code.
 */
#include "kernels/blend.h"

#include "kernels/detail/mask_bits.h"
#include "kernels/detail/overlap.h"
#include "kernels/detail/pixel_types.h"

namespace {

// In the rows below, `paint(x)` is the pixel that comes from the source, the texture or the colour.

template <typename Pixel, typename Paint>
void stencil_row(Pixel pixel, uint8_t* row, ptrdiff_t width, const uint8_t* coverage, Paint paint) {
    change_row(pixel, row, width, [=](uint32_t old, ptrdiff_t x) {
        // The paint is fetched even where the coverage is 0, so it must be readable over the whole
        // width and not just under the shape.
        const uint32_t painted = paint(x);
        return coverage[x] == 0 ? old : painted;
    });
}

// Widening the weights first lets narrow glyphs use vectors too, and finds the empty stretches.
template <typename Pixel, typename Weight, typename Paint>
void blend_row(Pixel pixel, uint8_t* row, int32_t width, Weight weight_at, Paint paint) {
    for_each_group(width, [=](int32_t x, int count) {
        uint32_t weights[GROUP_PIXELS];
        uint8_t any = 0;
        for (ptrdiff_t i = 0; i < count; ++i)
            any |= weights[i] = weight_at(x + i);
        if (any == 0)
            return;
        change_row(pixel, row + x * pixel.BYTES, count, [&](uint32_t old, ptrdiff_t i) {
            const uint32_t painted = paint(x + i);
            const uint32_t blended = pixel.blend(old, painted, weights[i]);
            // A blend at weight 255 falls short: from 0 to 255 it gives 255 * 255 >> 8 = 254. Full
            // weight therefore takes the paint itself and weight 0 the old pixel, and both keep a
            // fourth byte that a blend would clear.
            const uint32_t changed = weights[i] == 255 ? painted : blended;
            return weights[i] == 0 ? old : changed;
        });
    });
}

template <typename Pixel, typename Paint>
void blend_into_alpha_row(Pixel pixel, uint8_t* row, uint8_t* alpha, ptrdiff_t width,
                          const uint8_t* coverage, uint8_t level, Paint paint) {
    // The pixels must be done before the alpha plane, because they test its old values. Where
    // alpha was 0 the old colour did not show, so the paint replaces it whole; with the loops
    // exchanged, the new alpha could already be above 0 and the stale colour would be mixed in.
    change_row(pixel, row, width, [=](uint32_t old, ptrdiff_t x) {
        const uint32_t painted = paint(x);
        const uint32_t blended = pixel.blend(old, painted, coverage[x]);
        const uint32_t changed = alpha[x] == 0 ? painted : blended;
        return coverage[x] == 0 ? old : changed;
    });
    change_row(vqPlanePixel(), alpha, width, [=](uint8_t old, ptrdiff_t x) {
        const uint8_t covered = coverage[x];
        const uint8_t blended = pix_blend_channel(old, covered, covered);
        // Over an old alpha of 0 the coverage counts as it is: 128 at level 128 gives 128 * 128 /
        // 255 = 64.
        const uint8_t faded = scale_byte(old == 0 ? covered : blended, level);
        return covered == 0 ? old : faded;
    });
}

// Every view is cut to the same size.
template <typename Pixel, typename Paint>
void paint_row(Pixel pixel, vqConstAlphaView coverage, vqPixelView target, const vqPaint& how,
               int32_t y, Paint paint) {
    const uint8_t* weights = coverage.row(y);
    const int32_t width = target.size.width;
    switch (how.mode) {
    case vqPaintMode::Stencil:
        return stencil_row(pixel, target.row(y), width, weights, paint);
    case vqPaintMode::Blend:
        return blend_row(
            pixel, target.row(y), width, [=](ptrdiff_t x) { return weights[x]; }, paint);
    case vqPaintMode::BlendIntoAlpha:
        return blend_into_alpha_row(pixel, target.row(y), how.target_alpha.row(y), width, weights,
                                    how.level, paint);
    }
}

} // namespace

void pix_alpha_blit(vqConstPixelView source, vqConstAlphaView alpha, vqPixelView target,
                    vqBlitArea area, uint8_t level) {
    if (!source || source.format != target.format)
        return;
    // Scaling by 255 changes nothing, so the plain path serves. That path takes an absent texture
    // to mean the colour, which is why an absent source is turned away above.
    if (level == 255)
        return pix_alpha_channel_blit(alpha, target, area, {.texture = source});
    area = area.clipped(source.size, target.size).clipped_to_source(alpha.bounds());
    source = source.sub(area.source());
    alpha = alpha.sub(area.source());
    target = target.sub(area.target());
    // The views are already cut, so only bytes in use are copied. Without the copy, moving a
    // picture one pixel to the right would read pixel 0 for pixel 1 after it had been overwritten.
    const auto copy = detach_from(target, source);
    for_each_row(target.format, area.size.height, [&](auto pixel, int32_t y) {
        const uint8_t* row = source.row(y);
        const uint8_t* weights = alpha.row(y);
        blend_row(
            pixel, target.row(y), area.size.width,
            [=](ptrdiff_t x) { return scale_byte(weights[x], level); },
            [=](ptrdiff_t x) { return pixel.load(row, x); });
    });
}

void pix_alpha_channel_blit(vqConstAlphaView coverage, vqPixelView target, vqBlitArea area,
                            const vqPaint& paint) {
    if (paint.texture && paint.texture.format != target.format)
        return;
    area = area.clipped(coverage.size, target.size);
    if (paint.texture)
        area = area.clipped_to_source(paint.texture.bounds());
    // The other modes never write target_alpha, so its size must not narrow their area.
    if (paint.mode == vqPaintMode::BlendIntoAlpha)
        area = area.clipped_to_target(paint.target_alpha.bounds());

    vqPaint how = paint;
    how.texture = paint.texture.sub(area.source());
    how.target_alpha = paint.target_alpha.sub(area.target());
    coverage = coverage.sub(area.source());
    target = target.sub(area.target());
    const auto texture_copy = detach_from(target, how.texture);
    const auto coverage_copy = detach_from(how.target_alpha, coverage);

    const uint32_t colour = gfx_rgb_to_pixel(paint.colour, target.format);
    for_each_row(target.format, area.size.height, [&](auto pixel, int32_t y) {
        if (!how.texture)
            return paint_row(pixel, coverage, target, how, y, [=](ptrdiff_t) { return colour; });
        const uint8_t* row = how.texture.row(y);
        paint_row(pixel, coverage, target, how, y, [=](ptrdiff_t x) { return pixel.load(row, x); });
    });
}

void pix_tint(vqPixelView target, vqRect rect, uint32_t colour, uint8_t level) {
    // There is no special case for the ends here, unlike in blend_row: level 255 takes a channel
    // from 0 towards 255 only as far as 254.
    change_pixels(target.sub(rect), [=](auto pixel, uint32_t old) {
        return pixel.blend_toward(old, pixel.channels_of(colour), level);
    });
}

void pix_mix(vqConstPixelView source, vqConstMaskView mask, vqPixelView target, vqBlitArea area,
             uint8_t level) {
    if (source.format != target.format)
        return;
    area = area.clipped(source.size, target.size);
    if (mask)
        area = area.clipped_to_source(mask.bounds());
    source = source.sub(area.source());
    target = target.sub(area.target());
    const auto copy = detach_from(target, source);
    for_each_row(target.format, area.size.height, [&](auto pixel, int32_t y) {
        const auto mixed = [pixel, level, row = source.row(y)](uint32_t old, ptrdiff_t x) {
            // The blend starts at the source and heads for the old pixel, so its exact end lies at
            // level 255, where the weight is 0. At level 0, source 0 and old 255 give 254.
            return pixel.blend(pixel.load(row, x), old, 255 - level);
        };
        if (mask)
            change_masked_row(pixel, target.row(y), area.size.width, mask.row(area.from.y + y),
                              area.from.x, mixed);
        else
            change_row(pixel, target.row(y), area.size.width, mixed);
    });
}
