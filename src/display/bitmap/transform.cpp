/*
 * Works out sizes, offsets and planes for picture operations and leaves the pixel loops to the
 * pix_ kernels. Copying, scaling and turning share one path: blank_like makes planes to match the
 * source, then kernels fill them. image_transform first takes the size and shift of its result
 * from image_transform_bounds. Blending and tinting change a bitmap that exists, and xform_points
 * moves bare points instead of pixels. Nothing is kept between calls.
 */
#include "display/bitmap/transform.h"

#include <algorithm>
#include <cmath>

#include "kernels/blend.h"
#include "kernels/blit.h"
#include "kernels/colour.h"
#include "kernels/planes.h"
#include "kernels/resample.h"

namespace {

// Cleared planes of the kinds that the source has. A bitmap that the caller is about to fill is
// left as it comes.
vqPicture blank_like(vqPictureRef source, vqSize size, bool filled = false) {
    vqPicture picture;
    if (source.bitmap)
        picture.bitmap = filled ? vqBitmap::uncleared(size, source.bitmap->format())
                                : std::make_shared<vqBitmap>(size, source.bitmap->format());
    if (source.mask)
        picture.mask = gfx_mask_new(size);
    if (source.alpha)
        picture.alpha = gfx_chunky_new(size);
    return picture;
}

int32_t pixels_between(double low, double high) {
    // Rounds to the nearest whole number with halves going down: a distance of 10.5 gives 10, 10.6
    // gives 11, and 0.5 gives 0.
    return to_int32_saturated(std::ceil(high - low - 0.5));
}

} // namespace

vqPicture image_copy_region(vqPictureRef source, vqRect region) {
    // Only a region wholly inside the source overwrites each pixel of the copy. If it sticks out,
    // the bitmap has to start cleared, because the blit leaves the outer part untouched.
    const bool inside = source.bitmap && source.bitmap->bounds().contains(region);
    const vqPicture copy = blank_like(source, region.size(), inside);
    const vqBlitArea area{region.origin(), {}, region.size()};
    if (source.bitmap)
        pix_blit(*source.bitmap, *copy.bitmap, area);
    if (source.mask)
        pix_combine_masks(*source.mask, *copy.mask, area, MASKVANILLACOPY);
    if (source.alpha)
        pix_combine_planes(*source.alpha, *copy.alpha, area, vqPlaneMode::Copy);
    return copy;
}

vqPicture image_scale(vqPictureRef source, vqRect region, vqSize size, bool smooth) {
    if (size.empty())
        return {};
    // The scaling writes the whole bitmap unless nothing of the region lies in the source.
    const bool filled = !rect_intersect(region, source.view().bounds()).empty();
    const vqPicture scaled = blank_like(source, size, filled);
    pix_scale_image(source.view(), region, scaled.view(), smooth);
    return scaled;
}

void image_scale_into(const vqBitmap& source, vqRect region, vqBitmap& destination, vqSize size,
                      bool smooth) {
    // This also protects the dereference below, since image_scale returns no bitmap for an empty
    // size.
    if (size.empty())
        return;
    // Scaling straight into the destination needs room for the whole size and the same format.
    // Otherwise a temporary picture is scaled in the source's format and then blitted, which does
    // the clipping.
    if (destination.bounds().contains(rect_of(size)) && destination.format() == source.format()) {
        const vqPictureView target{.pixels = destination.view().sub(rect_of(size))};
        pix_scale_image(vqPictureRef(source).view(), region, target, smooth);
    } else {
        pix_blit(*image_scale(source, region, size, smooth).bitmap, destination, {.size = size});
    }
}

vqTransformedBounds image_transform_bounds(const vqMatrix& matrix, vqSize size) {
    const double width = size.width;
    const double height = size.height;
    // The 0.0 stands for the corner at the origin, which the matrix leaves in place. Mirroring a
    // width of 10 maps the corners to 0 and -10, so left is -10 and the width is still 10.
    const auto [left, right] = std::minmax(
        {0.0, matrix.map_x(width, 0), matrix.map_x(0, height), matrix.map_x(width, height)});
    const auto [top, bottom] = std::minmax(
        {0.0, matrix.map_y(width, 0), matrix.map_y(0, height), matrix.map_y(width, height)});
    return {{pixels_between(left, right), pixels_between(top, bottom)}, left, top};
}

vqPicture image_transform(vqPictureRef source, vqRect region, const vqMatrix& matrix, bool smooth) {
    const vqTransformedBounds bounds = image_transform_bounds(matrix, region.size());
    const vqSize size{std::max(bounds.size.width, 1), std::max(bounds.size.height, 1)};
    // Alpha wins over a mask here. `source` is a parameter of its own, so the caller's picture
    // keeps its mask.
    if (source.alpha)
        source.mask = nullptr;
    vqPicture result = blank_like(source, size);
    // A turned picture does not fill its box, so even an opaque source needs a mask to hide the
    // corners.
    if (!result.has_transparency())
        result.mask = gfx_mask_new(size);
    // Negating the bounds shifts the box to start at (0, 0): a left of -10 moves everything 10 to
    // the right.
    const vqAffine affine{matrix.a, matrix.b, matrix.c, matrix.d, -bounds.left, -bounds.top};
    pix_transform_image(source.view(), region, result.view(), affine, smooth);
    return result;
}

std::shared_ptr<vqMask> image_colorkey_mask(const vqBitmap& bitmap, uint32_t key_colour) {
    std::shared_ptr<vqMask> mask = gfx_mask_new(bitmap.size());
    pix_colorkey_mask(bitmap, *mask, key_colour);
    return mask;
}

void image_blend(vqPictureRef source, vqBitmap& destination, vqBlitArea area, uint8_t level) {
    if (source.alpha)
        pix_alpha_blit(view_of(source.bitmap), *source.alpha, destination, area, level);
    else
        pix_mix(view_of(source.bitmap), view_of(source.mask), destination, area, level);
}

void image_tint_rect(vqBitmap& bitmap, vqRect rect, uint32_t colour, uint8_t level) {
    pix_tint(bitmap, rect, colour, level);
}

vqRect xform_points(const vqMatrix& matrix, vqAnchor anchor, vqSize size,
                    std::span<vqPoint> points) {
    const vqPoint pivot = anchor.offset_in(size);
    const vqMatrix exact = matrix.snapped();
    // Starting from the opposite extremes lets the first point set both corners, so the span must
    // hold at least one point.
    vqPoint low{COORDINATE_LIMIT, COORDINATE_LIMIT};
    vqPoint high = -low;
    for (vqPoint& point : points) {
        point = exact.map_about(pivot, point);
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    // The shift needs a second pass, as the smallest x and y are known only after all points are
    // mapped.
    for (vqPoint& point : points)
        point = point - low;
    // Points are pixels, so both ends count: x from 2 to 5 is 4 wide.
    return {low.x, low.y, high.x + 1 - low.x, high.y + 1 - low.y};
}
