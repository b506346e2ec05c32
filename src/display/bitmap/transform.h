// Whole-picture operations: copying, scaling, turning, blending and tinting.
//
// Those that make a picture give it new planes, one for each that the source has, and throw
// std::bad_alloc for a size that cannot be had.
#pragma once

#include <cstdint>
#include <span>

#include "display/bitmap/picture.h"
#include "display/geometry.h"

// What lies outside the source comes out black and transparent.
vqPicture image_copy_region(vqPictureRef source, vqRect region);

// Smoothing interpolates colour and alpha, never the mask. An empty `size` gives an empty picture.
vqPicture image_scale(vqPictureRef source, vqRect region, vqSize size, bool smooth);

// Scales into the top-left `size` of a bitmap that exists; what does not fit is cut off.
void image_scale_into(const vqBitmap& source, vqRect region, vqBitmap& destination, vqSize size,
                      bool smooth);

// The box around a rectangle at (0, 0) under a matrix.
struct vqTransformedBounds {
    vqSize size; // a side can be 0
    double left = 0;
    double top = 0;
};

vqTransformedBounds image_transform_bounds(const vqMatrix& matrix, vqSize size);

// The region under the matrix, in a picture the size of its bounds but at least 1 x 1. The result
// has an alpha plane when the source has one, and otherwise always a mask.
vqPicture image_transform(vqPictureRef source, vqRect region, const vqMatrix& matrix, bool smooth);

// Hides the pixels of the key colour, as near as the bitmap's format can tell.
std::shared_ptr<vqMask> image_colorkey_mask(const vqBitmap& bitmap, uint32_t key_colour);

// Mixes the source into the destination, 255 being all source. It goes through the source's alpha
// plane or, if there is none, its mask.
void image_blend(vqPictureRef source, vqBitmap& destination, vqBlitArea area, uint8_t level);

void image_tint_rect(vqBitmap& bitmap, vqRect rect, uint32_t colour, uint8_t level);

// Applies the matrix to points of an object of this size, about its anchor, and moves them so that
// the smallest x and y are 0. Returns their box as it was before that move.
vqRect xform_points(const vqMatrix& matrix, vqAnchor anchor, vqSize size,
                    std::span<vqPoint> points);
