// The rasteriser: polygons and thick lines as coverage, from 0 outside to 255 inside.
//
// A figure counts its points from the corner of its `frame` and is cut off at it. The frame may lie
// anywhere on the plane that comes back, and be of any size: the work is bounded by the plane's.
#pragma once

#include <span>

#include "display/bitmap/bitmap.h"

// A thicker stroke covers nothing.
constexpr int32_t MAX_STROKE_THICKNESS = 255;

struct vqFigure {
    enum class Kind { Area, Outline, Line };

    Kind kind = Kind::Area;
    std::span<const vqPoint> points; // a line has two
    vqRect frame;
    int32_t thickness = 1;
    bool antialiased = false;
};

vqAlpha draw_coverage(const vqFigure& figure, vqSize plane);
