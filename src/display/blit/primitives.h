// Plain drawing into one bitmap: no display, no clip region, no sprites.
//
// Everything is clipped to the pictures involved. Where the destination is a pointer it may come
// from an output that has no bitmap; a null one is reported on the debug channel and nothing is
// drawn. Work on masks and 8-bit planes alone needs no guard and goes straight to kernels/planes.h,
// which takes a vqMask or a vqAlpha as it is.
#pragma once

#include <cstdint>

#include "display/bitmap/bitmap.h"
#include "kernels/blend.h"
#include "kernels/planes.h"

void gfx_blt_bitmap(const vqBitmap& source, vqBitmap* destination, vqBlitArea area);

// The mask and the alpha plane lie over the source.
void gfx_blt_mask(const vqBitmap& source, vqConstMaskView mask, vqBitmap* destination,
                  vqBlitArea area);
void BltAlphaBitmap(const vqBitmap& source, vqConstAlphaView alpha, vqBitmap* destination,
                    vqBlitArea area);

// Paints through 8-bit coverage.
void BltAlphaChannel(vqConstAlphaView coverage, vqBitmap* destination, vqBlitArea area,
                     const vqPaint& paint);

void gfx_rect_fill(vqBitmap* destination, vqRect rect, uint32_t colour);
void DrawGradient(vqBitmap* destination, vqRect rect, uint32_t start_colour, uint32_t end_colour,
                  int32_t degrees);

// Covers the rectangle with copies of the tile, the first one at its top-left corner.
void gfx_blit_tiled(vqBitmap& destination, vqRect rect, const vqBitmap& tile);

// One pixel wide, both ends included.
void gfx_draw_line(vqBitmap& destination, vqPoint from, vqPoint to, uint32_t colour);

// Without a picture, or outside it, reading gives 0 and writing does nothing.
uint32_t gfx_read_pixel(const vqBitmap* bitmap, vqPoint point);
bool gfx_read_pixel(const vqMask* mask, vqPoint point);
void gfx_write_pixel(vqBitmap* bitmap, vqPoint point, uint32_t colour);
void gfx_write_pixel(vqMask* mask, vqPoint point, vqMaskMode mode);
