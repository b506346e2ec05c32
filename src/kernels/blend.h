// Blends: pictures through alpha planes, paint through coverage, tints and mixes.
//
// All share one step, which divides by 256 and so stops one short of a full swing at weight 255.
// The channels of 2-byte pixels are widened with zeros and cut again without rounding; a blended
// 4-byte pixel gets 0 as its fourth byte. The pictures of one call have one format, and source and
// target may overlap. Masks, alpha planes and textures are addressed like the source.
#pragma once

#include "kernels/views.h"

// The step, for one channel. It rounds toward minus infinity.
constexpr int32_t pix_blend_channel(int32_t from, int32_t to, int32_t weight) {
    return from + ((to - from) * weight >> 8);
}

// The step, for a colour. The top byte of the result is 0.
constexpr uint32_t gfx_blend_rgb(uint32_t from, uint32_t to, uint8_t weight) {
    uint32_t colour = 0;
    for (int shift = 0; shift < 24; shift += 8)
        colour |= pix_blend_channel(from >> shift & 0xFF, to >> shift & 0xFF, weight) << shift;
    return colour;
}

// Alpha 0 keeps the target's pixel, 255 copies the source's, the rest blends. `level` first scales
// each alpha byte as pix_scale_alpha would.
void pix_alpha_blit(vqConstPixelView source, vqConstAlphaView alpha, vqPixelView target,
                    vqBlitArea area, uint8_t level = 255);

enum class vqPaintMode {
    Stencil,        // any coverage but 0 paints fully
    Blend,          // coverage is the weight, and 255 paints fully
    BlendIntoAlpha, // the same for a target with an alpha plane of its own, which is kept in step
};

struct vqPaint {
    uint32_t colour = 0;
    vqPaintMode mode = vqPaintMode::Blend;
    vqConstPixelView texture; // in place of the colour
    vqAlphaView target_alpha; // BlendIntoAlpha needs it
    uint8_t level = 255;      // BlendIntoAlpha: fades what is written to `target_alpha`
};

// Paints through the coverage of a glyph, a shape or a blurred shadow.
void pix_alpha_channel_blit(vqConstAlphaView coverage, vqPixelView target, vqBlitArea area,
                            const vqPaint& paint);

// Moves every pixel toward `colour` by `level`.
void pix_tint(vqPixelView target, vqRect rect, uint32_t colour, uint8_t level);

// Moves the source toward the target by 255 - level and stores it there, so level 255 gives the
// source's colours. With a mask, only where its bit is set.
void pix_mix(vqConstPixelView source, vqConstMaskView mask, vqPixelView target, vqBlitArea area,
             uint8_t level);
