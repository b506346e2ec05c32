// Changes to a whole picture's colours, and fills that compute theirs.
//
// Colours are 0xRRGGBB, and are compared as the picture's format stores them: in a 2-byte format
// neighbouring colours are the same, and the fourth byte of a 4-byte pixel never counts.
#pragma once

#include <span>

#include "kernels/views.h"

// Clears the mask's bit where the pixel is `key`, and sets it elsewhere.
void pix_colorkey_mask(vqConstPixelView source, vqMaskView mask, uint32_t key);

struct vqColourPair {
    uint32_t from = 0;
    uint32_t to = 0;
};

// In 2- and 4-byte formats the pairs chain: P to Q, then Q to R, makes R of P. In 3-byte formats
// the last pair that matches the old colour wins.
void pix_replace_colors(vqPixelView target, std::span<const vqColourPair> pairs);

void pix_gray(vqPixelView target);
void pix_invert(vqPixelView target);

// Axis::X exchanges left and right, Axis::Y top and bottom, within target.bounds().
void pix_flip(const vqPictureView& target, Axis axis);

// At 0 degrees from top to bottom, at 90 from left to right, in at most rect.height + 1 steps. What
// lies outside the target is left out, and moves nothing.
void pix_gradient(vqPixelView target, vqRect rect, uint32_t start_colour, uint32_t end_colour,
                  int32_t degrees);

// Spreads from `seed` through whatever is not `border_colour`. It enters no row through a pixel
// that already has `fill_colour`.
void pix_flood_fill(vqPixelView target, vqPoint seed, uint32_t border_colour, uint32_t fill_colour);
