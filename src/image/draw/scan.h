// Filled polygons and one-pixel strokes without anti-aliasing, for one window of a figure.
//
// The pixels are those that the rasteriser gives the whole figure, whose steps these follow in
// 64-bit integers from the figure's own corners: however far the figure reaches, nothing is cut
// and no step comes out otherwise. Only what falls in the window is worked out.
#pragma once

#include <span>

#include "kernels/views.h"

// The window holds the pixels from `corner` on, in the points' coordinates.
struct vqScanWindow {
    vqAlphaView plane;
    vqPoint corner;
};

// The inside and the sides of a polygon, which is closed from its last point to its first.
void draw_scan_area(std::span<const vqPoint> points, const vqScanWindow& window);

// The inside alone, as an anti-aliased fill has it.
void draw_scan_inside(std::span<const vqPoint> points, const vqScanWindow& window);

// An 8-connected line, both ends included.
void draw_scan_segment(vqPoint from, vqPoint to, const vqScanWindow& window);
