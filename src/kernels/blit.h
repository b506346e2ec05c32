// Copies and fills.
//
// Like every kernel, these cut their rectangle to what all their views hold, so no coordinates can
// take them outside. A mask lies over the source and is addressed like it.
#pragma once

#include "kernels/views.h"

// Copies whole pixels; the two rectangles may overlap. Between different formats the colour is
// converted, and the fourth byte of a 4-byte target stays as it was.
void pix_blit(vqConstPixelView source, vqPixelView target, vqBlitArea area);

// Carries only the colour over, between any two formats: the fourth byte of a 4-byte target becomes
// 0. With pix_argb_view this makes bitmaps of ARGB arrays, and ARGB arrays of bitmaps.
void pix_convert(vqConstPixelView source, vqPixelView target, vqBlitArea area);

// Copies the pixels whose mask bit is set. Both pictures have one format, and may overlap.
void pix_blit_mask(vqConstPixelView source, vqConstMaskView mask, vqPixelView target,
                   vqBlitArea area);

// Paints `colour` wherever the stencil's bit is set.
void pix_template(vqConstMaskView stencil, vqPixelView target, vqBlitArea area, uint32_t colour);

void pix_fill_rect(vqPixelView target, vqRect rect, uint32_t colour);
