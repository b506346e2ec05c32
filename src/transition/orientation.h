// Effects that differ only by axis or by mirror are one effect.
//
// It is written as if it ran from the left edge to the right, in the coordinates `along` and
// `across`, and its orientation turns those into the image's.
#pragma once

#include "base/geometry.h"

// In the order in which most families number their members.
enum class vqEdge { Left, Right, Top, Bottom };

// For the families that count top, bottom, left, right.
constexpr vqEdge tfx_edge_top_first(int32_t member) { return vqEdge{member ^ 2}; }

struct vqOrientation {
    vqSize image;
    Axis axis = Axis::X;   // that it runs along
    bool mirrored = false; // it starts at the right or the bottom

    static constexpr vqOrientation from_edge(vqSize image, vqEdge edge) {
        return {image, edge == vqEdge::Left || edge == vqEdge::Right ? Axis::X : Axis::Y,
                edge == vqEdge::Right || edge == vqEdge::Bottom};
    }

    constexpr int32_t extent() const { return axis == Axis::X ? image.width : image.height; }
    constexpr int32_t breadth() const { return axis == Axis::X ? image.height : image.width; }

    constexpr vqRect rect(int32_t along, int32_t across, int32_t length, int32_t thickness) const {
        if (mirrored)
            along = extent() - along - length;
        return axis == Axis::X ? vqRect{along, across, length, thickness}
                               : vqRect{across, along, thickness, length};
    }

    // `length` lines of the whole breadth.
    constexpr vqRect band(int32_t along, int32_t length) const {
        return rect(along, 0, length, breadth());
    }

    // Such a band on its way to another place.
    constexpr vqBlitArea moved_band(int32_t from, int32_t to, int32_t length) const {
        const vqRect source = band(from, length);
        return {source.origin(), band(to, length).origin(), source.size()};
    }
};
