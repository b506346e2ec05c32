#include "image/draw/scan.h"

#include <algorithm>
#include <vector>

#include "base/numbers.h"

namespace {

// A side that is not level, from its upper end, with where it crosses each row.
struct Side {
    int32_t top;
    int32_t bottom; // the first row that it no longer crosses
    int64_t x;      // on the top row
    int64_t step;   // per row, truncated toward zero

    int64_t x_at(int64_t y) const { return x + (y - top) * step; }
};

std::vector<Side> sides_of(std::span<const vqPoint> points) {
    std::vector<Side> sides;
    vqPoint from = points.back();
    for (const vqPoint to : points) {
        if (from.y != to.y) {
            const vqPoint upper = from.y < to.y ? from : to;
            sides.push_back({std::min(from.y, to.y), std::max(from.y, to.y), upper.x * SCAN_ONE,
                             (int64_t{to.x} - from.x) * SCAN_ONE / (int64_t{to.y} - from.y)});
        }
        from = to;
    }
    return sides;
}

// Each row is covered between the crossings of its sides, taken in pairs from the left: from the
// first pixel at or right of one to the last at or left of the next.
void fill_rows(std::span<const Side> sides, const vqScanWindow& window) {
    if (sides.size() < 2)
        return;
    std::vector<int64_t> crossings;
    const int32_t last_row = window.corner.y + window.plane.size.height - 1;
    for (int32_t y = window.corner.y; y <= last_row; ++y) {
        crossings.clear();
        for (const Side& side : sides)
            if (side.top <= y && y < side.bottom)
                crossings.push_back(side.x_at(y));
        std::ranges::sort(crossings);
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            draw_scan_run(window, y, floor_div(crossings[i] + SCAN_ONE - 1, SCAN_ONE),
                          floor_div(crossings[i + 1], SCAN_ONE));
    }
}

} // namespace

void draw_scan_inside(std::span<const vqPoint> points, const vqScanWindow& window) {
    if (!points.empty() && !window.plane.size.empty())
        fill_rows(sides_of(points), window);
}

// Bresenham's walk from the left end along the longer axis. After k steps it has stepped
// sideways ceil((2 * minor * k - major) / (2 * major)) times, so the walk can start anywhere.
void draw_scan_segment(vqPoint from, vqPoint to, const vqScanWindow& window) {
    if (to.x < from.x)
        std::swap(from, to);
    const int64_t dx = int64_t{to.x} - from.x;
    const int64_t dy = std::abs(int64_t{to.y} - from.y);
    const int64_t y_step = to.y < from.y ? -1 : 1;
    const bool upright = dy > dx;
    const int64_t major = upright ? dy : dx;
    const int64_t minor = upright ? dx : dy;
    const int64_t major_step = upright ? y_step : 1;
    const int64_t start = upright ? from.y : from.x;

    // The steps whose pixels lie in the window's span of the longer axis.
    const int64_t low = upright ? window.corner.y : window.corner.x;
    const int64_t high = low + (upright ? window.plane.size.height : window.plane.size.width) - 1;
    const int64_t near = major_step > 0 ? low - start : start - high;
    const int64_t far = major_step > 0 ? high - start : start - low;
    for (int64_t k = std::max<int64_t>(near, 0); k <= std::min(far, major); ++k) {
        using Wide = __int128; // 2 * minor * k may exceed 64 bits
        const auto sideways = static_cast<int64_t>(
            major == 0 ? 0 : -floor_div<Wide>(major - Wide{2} * minor * k, Wide{2} * major));
        const int64_t along = start + major_step * k;
        if (upright)
            draw_scan_put(window, from.x + sideways, along);
        else
            draw_scan_put(window, along, from.y + y_step * sideways);
    }
}
