// The pixel work of the pixel zoom, dissolve and roll transitions.
//
// Source and target have one size and one format. Where a source has both a mask and an alpha
// plane, the mask decides.
#pragma once

#include <span>

#include "kernels/views.h"

// Fills each square block with the pixel at its top left corner. The target's mask, or else its
// alpha plane, takes that pixel's transparency, and an invisible block keeps its pixels.
void pix_tfx_pixelzoom(const vqConstPictureView& source, const vqPictureView& target,
                       int32_t block_size);

// A pixel is due when its threshold is below `step`. The target takes the source where a pixel is
// due (or, with `hide`, where it is not), and is cleared elsewhere. An absent mask is all set.
void pix_tfx_dissolve(vqConstMaskView source, vqMaskView target, vqConstAlphaView thresholds,
                      int32_t step, bool hide);
void pix_tfx_dissolve(vqConstAlphaView source, vqAlphaView target, vqConstAlphaView thresholds,
                      int32_t step, bool hide);

constexpr int32_t ROLL_NO_LINE = -100000;

struct vqRolledLines {
    int32_t count = 0;
    int32_t first = ROLL_NO_LINE;
};

// Draws a roll of offsets.size() lines that ends at `position`: for each i from 1 on, source line
// position + offsets[i] goes to line position - offsets.size() + i, if both lie inside. The roll
// moves along `axis`, so with Axis::X the lines are columns. Transparency is copied with the
// pixels, and invisible pixels are not.
vqRolledLines pix_tfx_roll_lines(const vqConstPictureView& source, const vqPictureView& target,
                                 Axis axis, std::span<const int32_t> offsets, int32_t position);
