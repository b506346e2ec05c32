// Lines and rasterised shapes, drawn into a picture together with its mask and alpha plane.
//
// Each pixel is plotted at a level. At 255, or when the target has an alpha plane, it takes the
// paint outright, and otherwise it is blended; its alpha byte becomes the level, and its mask bit
// follows the mask mode, both even at level 0. The end points of a line are part of it, and may lie
// anywhere.
#pragma once

#include <optional>

#include "kernels/planes.h"
#include "kernels/views.h"

struct vqDrawContext {
    vqPictureView target;
    uint32_t colour = 0;
    vqConstPixelView texture; // in place of the colour; addressed like the target, in its format
    uint8_t level = 255;      // opacity, which scales any coverage
    int32_t thickness = 1;    // of pix_thick_line
    std::optional<vqRect> clip;
    vqConstMaskView clip_mask; // lies at the corner of `clip`
    vqMaskMode mask_mode = MASKVISIBLE;
};

void pix_plot(const vqDrawContext& context, vqPoint at);

// Anti-aliased and one pixel wide: two neighbours share the coverage of each step.
void pix_line(const vqDrawContext& context, vqPoint from, vqPoint to);

// Without anti-aliasing: a run of pixels across the line at each step.
void pix_thick_line(const vqDrawContext& context, vqPoint from, vqPoint to);

// Plots every byte of `coverage` that is not 0, its corner at `at`. `hard` takes them all as 255.
void pix_plot_mask(const vqDrawContext& context, vqConstAlphaView coverage, vqPoint at, bool hard);
