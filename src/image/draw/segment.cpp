/*
 * Cuts a segment down to a rectangle, one axis after the other. The same helper serves both axes
 * through member pointers, and the second cut works on the ends that the first has moved. The
 * caller's segment is passed by value and stays whole.
 */
#include "image/draw/segment.h"

namespace {

using Coordinate = int32_t vqPoint::*;

// Slides each end along the segment until its `cut` coordinate is within the bounds. Returns
// whether anything remains.
bool draw_clip_line_axis(vqSegment& segment, Coordinate cut, Coordinate other, int32_t low,
                         int32_t high) {
    auto& [from, to] = segment;
    // This also protects the division below: when both ends share the cut coordinate and pass
    // here, they are within bounds and neither is moved, so run is never zero.
    if (std::max(from.*cut, to.*cut) < low || std::min(from.*cut, to.*cut) > high)
        return false;
    for (vqPoint* end : {&from, &to}) {
        const int32_t bound = std::clamp(end->*cut, low, high);
        if (bound == end->*cut)
            continue;
        const double way = static_cast<double>(bound) - end->*cut;
        const double rise = static_cast<double>(to.*other) - from.*other;
        const double run = static_cast<double>(to.*cut) - from.*cut;
        // Cutting (0, 0)-(10, 20) at x = 4 gives way -6, rise 20 and run 10, so y becomes 20 - 12
        // = 8.
        end->*other = to_int32_saturated(end->*other + way * rise / run);
        end->*cut = bound;
    }
    return true;
}

} // namespace

// Each end counts as a whole pixel, so (2, 5)-(6, 5) is 5 wide and 1 high, not empty.
vqRect vqSegment::bounds() const { return rect_unite(rect_at(from, {1, 1}), rect_at(to, {1, 1})); }

std::optional<vqSegment> draw_clip_segment(vqSegment segment, vqRect area) {
    const int32_t right = saturate_to_int32(area.right() - 1);
    const int32_t bottom = saturate_to_int32(area.bottom() - 1);
    // An empty area must be ruled out first, since std::clamp needs low not to exceed high.
    if (!area.empty() && draw_clip_line_axis(segment, &vqPoint::x, &vqPoint::y, area.x, right) &&
        draw_clip_line_axis(segment, &vqPoint::y, &vqPoint::x, area.y, bottom))
        return segment;
    return std::nullopt;
}
