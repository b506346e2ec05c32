// The rectangles that give a window its shape and its handles.
#pragma once

#include <span>
#include <vector>

#include "kernels/views.h"

// The visible pixels, as runs, with equal runs in adjoining rows joined.
std::vector<vqRect> outline_of_mask(vqConstMaskView mask);

// The script's regions, scaled and brought inside a window of this size; `fallback` for none.
std::vector<vqRect> outline_of_regions(std::span<const vqRect> regions, vqRect fallback,
                                       vqSize window, double scale_x, double scale_y);
