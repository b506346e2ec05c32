// The water and strudel transitions, which displace every pixel while the new picture fades in.
//
// A set-up computes what no frame changes. Frames keep nothing, so they can be drawn in any order.
// The strudel and the ripples share the bands of rows of a frame among up to eight threads, started
// with the first frame of more than one band; a band is drawn whole by one of them, so a frame is
// the same whichever draws it. One frame is drawn at a time.
#pragma once

#include <vector>

#include "kernels/views.h"

// The pictures of a frame: of one format, and as large as the set-up was told, or nothing is drawn.
// Without `coverage` the new picture is faded over the old one. With it, for a layer, the new
// picture is copied, and `target_alpha` takes the faded coverage.
struct vqWarpFrame {
    vqConstPixelView new_pixels;
    vqConstPixelView old_pixels;
    vqPixelView target;
    vqConstAlphaView coverage;
    vqAlphaView target_alpha;
    bool hide = false; // the layer fades out
};

enum class vqWaterPattern {
    Ripple, // pixels move up and down by their distance from the centre
    Wave,   // rows move sideways, and wrap around
};

struct vqWater {
    vqSize size;
    vqWaterPattern pattern = vqWaterPattern::Ripple;
    int32_t steps = 0;
    std::vector<int32_t> waves;     // size.height displacements a step
    std::vector<int32_t> distances; // from the centre, for one quadrant
};

// The waves grow by a pixel a step up to `amplitude`, then fall; they turn `phase_step` degrees
// from each pixel to the next.
vqWater pix_tfx_water_setup(vqSize size, vqWaterPattern pattern, int32_t steps, int32_t amplitude,
                            int32_t phase_step);

// `step` is from 0 to water.steps - 1.
void pix_tfx_water(const vqWater& water, const vqWarpFrame& frame, int32_t step);

constexpr int32_t STRUDEL_STEPS = 720;

struct vqStrudel {
    vqSize size;
    std::vector<int32_t> distances; // from the centre, for one quadrant
};

vqStrudel pix_tfx_strudel_setup(vqSize size);

// `step` is from 0 to STRUDEL_STEPS - 1.
void pix_tfx_strudel(const vqStrudel& strudel, const vqWarpFrame& frame, int32_t step);

// The floor of the square root, at most INT32_MAX; -1 for a negative number.
int32_t pix_isqrt(int64_t value);
