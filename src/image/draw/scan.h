// Filled polygons and one-pixel strokes without anti-aliasing, for one window of a figure.
//
// The pixels are those that the rasteriser gives the whole figure, whose steps these follow in
// 64-bit integers from the figure's own corners: however far the figure reaches, nothing is cut
// and no step comes out otherwise. Only what falls in the window is worked out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "kernels/views.h"

// The rasteriser's positions are fixed-point, with this many bits of fraction.
constexpr int SCAN_FRACTION_BITS = 16;
constexpr int64_t SCAN_ONE = int64_t{1} << SCAN_FRACTION_BITS;

// What a pixel that the figure covers holds.
constexpr uint8_t SCAN_COVERED = 255;

// The window holds the pixels from `corner` on, in the points' coordinates.
struct vqScanWindow {
    vqAlphaView plane;
    vqPoint corner;
};

// Covers a pixel, if it lies in the window.
inline void draw_scan_put(const vqScanWindow& window, int64_t x, int64_t y) {
    const int64_t column = x - window.corner.x;
    const int64_t row = y - window.corner.y;
    if (column >= 0 && row >= 0 && column < window.plane.size.width &&
        row < window.plane.size.height)
        window.plane.row(static_cast<int32_t>(row))[column] = SCAN_COVERED;
}

// Covers the pixels of row `y` from `first` to `last`, as far as they lie in the window.
inline void draw_scan_run(const vqScanWindow& window, int64_t y, int64_t first, int64_t last) {
    const int64_t row = y - window.corner.y;
    if (row < 0 || row >= window.plane.size.height)
        return;
    const int64_t from = std::max<int64_t>(first - window.corner.x, 0);
    const int64_t to = std::min<int64_t>(last - window.corner.x, window.plane.size.width - 1);
    if (from <= to)
        std::fill(window.plane.row(static_cast<int32_t>(row)) + from,
                  window.plane.row(static_cast<int32_t>(row)) + to + 1, SCAN_COVERED);
}

// The inside alone, as an anti-aliased fill has it.
void draw_scan_inside(std::span<const vqPoint> points, const vqScanWindow& window);

// An 8-connected line, both ends included.
void draw_scan_segment(vqPoint from, vqPoint to, const vqScanWindow& window);
