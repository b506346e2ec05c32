// A straight piece of line, both ends included.
#pragma once

#include <optional>

#include "base/geometry.h"

struct vqSegment {
    vqPoint from;
    vqPoint to;

    constexpr vqSegment moved_by(vqPoint by) const { return {from + by, to + by}; }
    vqRect bounds() const;
};

// The part that lies inside the area, if any does.
std::optional<vqSegment> draw_clip_segment(vqSegment segment, vqRect area);
