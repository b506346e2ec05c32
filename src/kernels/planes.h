// Work on 1-bit masks and 8-bit planes alone.
//
// No kernel touches a bit outside its rectangle, not even one that shares a byte with it. Source
// and target may be one plane, and may overlap.
#pragma once

#include <span>

#include "kernels/views.h"

// How what is drawn meets a mask. The numbers are the scripts'.
enum vqMaskMode : int32_t {
    MASKVISIBLE,
    MASKINVISIBLE,
    MASKVANILLACOPY,
    MASKXOR,
    MASKAND,
    MASKOR,
};

// MASKVISIBLE and MASKOR set the source's set bits, MASKINVISIBLE clears them, MASKVANILLACOPY
// copies. An unknown mode changes nothing.
void pix_combine_masks(vqConstMaskView source, vqMaskView target, vqBlitArea area, vqMaskMode mode);

// As pix_combine_masks from a source of set bits, but an unknown mode clears.
void pix_mask_fill(vqMaskView target, vqRect rect, vqMaskMode mode);

// Alpha 255 counts as a set bit, all else as a clear one. Unlike in pix_combine_masks, MASKVISIBLE
// copies and MASKINVISIBLE copies the complement.
void pix_alpha_to_mask(vqConstAlphaView source, vqMaskView target, vqBlitArea area,
                       vqMaskMode mode);

// Writes `value` wherever the mask's bit is set.
void pix_mask_to_plane(vqConstMaskView source, vqAlphaView target, vqBlitArea area, uint8_t value);

void pix_plane_fill(vqAlphaView target, vqRect rect, uint8_t value);

// What a source byte s makes of a target byte. From Stencil to Value, s = 0 leaves it alone.
enum class vqPlaneMode {
    Copy,          // 0: s
    Stencil,       // 1: s
    Inverse,       // 2: 255 - s
    Opaque,        // 3: 255
    Scaled,        // 4: s * value / 255
    InverseInside, // 5: 255 - s, where the target is not 0
    Value,         // 6: value
    Intersect,     // 7: s, where the target is not 0
};

void pix_combine_planes(vqConstAlphaView source, vqAlphaView target, vqBlitArea area,
                        vqPlaneMode mode, uint8_t value = 0);

// target = source * factor / 255.
void pix_scale_alpha(vqConstAlphaView source, vqAlphaView target, uint8_t factor);

// Complements every byte; in a mask, also the bits beyond its width.
void pix_invert_bytes(vqMaskView mask);
void pix_invert_bytes(vqAlphaView plane);

// The transparency of a blit through a shaped clip region, whose `shape` lies at `shape_origin` in
// the target: the source's mask (all set when absent) or alpha plane, cleared outside the shape.
// `scratch` is addressed like the source, and only area.source() of it is written.
void pix_merge_clip_shape(vqConstMaskView shape, vqPoint shape_origin, vqConstMaskView source,
                          vqMaskView scratch, vqBlitArea area);
void pix_merge_clip_shape(vqConstMaskView shape, vqPoint shape_origin, vqConstAlphaView source,
                          vqAlphaView scratch, vqBlitArea area);

// Sets the bits inside and on the edges of a closed polygon, by the even-odd rule.
void pix_fill_polygon_mask(vqMaskView target, std::span<const vqPoint> corners);
