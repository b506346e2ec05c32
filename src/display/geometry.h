// Where things go: special positions, aspect ratios, matrices and polygons.
//
// Everything here is pure, except that the position resolvers and the size of a transformed object
// can ask the current output target.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "base/geometry.h"
#include "base/special_position.h"
#include "display/bitmap/picture.h"

// As a width or height: whatever keeps the aspect ratio.
constexpr int32_t KEEPASPRAT = 100000;

// Where the search for the smallest and the largest coordinate of a transformed outline starts.
constexpr int32_t COORDINATE_LIMIT = 100000;

// A point of an object, in fractions of its size.
struct vqAnchor {
    double x = 0;
    double y = 0;

    // From the top-left corner of an object of this size to its anchor point.
    constexpr vqPoint offset_in(vqSize size) const {
        return {to_int32(size.width * x), to_int32(size.height * y)};
    }

    friend constexpr bool operator==(vqAnchor, vqAnchor) = default;
};

// Maps (x, y) to (a x + c y, b x + d y).
struct vqMatrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;

    static constexpr vqMatrix scaling(double x, double y) { return {x, 0, 0, y}; }

    constexpr bool is_identity() const { return *this == vqMatrix{}; }
    constexpr bool is_diagonal() const { return b == 0 && c == 0; }
    // Neither turns, shears nor mirrors.
    constexpr bool is_plain_scaling() const { return is_diagonal() && !(a < 0) && !(d < 0); }

    // The sine and cosine of a quarter turn are not quite 0. Positions are truncated, so what they
    // lack would move an object by a pixel at some places and not at others, and slant the sides
    // of a shape: whatever is drawn works out its position with elements within rounding of 0
    // taken as 0.
    constexpr vqMatrix snapped() const {
        constexpr double ROUNDING = 1e-12;
        const auto exact = [](double element) {
            return element < ROUNDING && element > -ROUNDING ? 0 : element;
        };
        return {exact(a), exact(b), exact(c), exact(d)};
    }

    constexpr double map_x(double x, double y) const { return a * x + c * y; }
    constexpr double map_y(double x, double y) const { return b * x + d * y; }

    // With `pivot` staying in place. The way from the pivot is truncated.
    constexpr vqPoint map_about(vqPoint pivot, vqPoint point) const {
        const auto [x, y] = point - pivot;
        return pivot + vqPoint{to_int32(map_x(x, y)), to_int32(map_y(x, y))};
    }

    friend constexpr bool operator==(const vqMatrix&, const vqMatrix&) = default;
};

// The output target's clip region or, without one, its logical size.
vqRect gfx_output_area();

// Resolves a special position for an object of the given extent; any other value stays. A reference
// of 0 stands for gfx_output_area. The result
// includes the anchor's offset, so the object lands at the special position whatever its anchor.
int32_t gfx_resolve_x(int32_t x, int32_t width, int32_t reference = 0, double anchor = 0);
int32_t gfx_resolve_y(int32_t y, int32_t height, int32_t reference = 0, double anchor = 0);

// Whether gfx_resolve_x would take it for a special position.
bool gfx_is_special_x(int32_t x);

// Both coordinates, against the output target.
vqPoint gfx_resolve_position(vqPoint position, vqSize object, vqAnchor anchor = {});

// Both coordinates, against an area of the given size.
vqPoint gfx_resolve_position_in(vqSize reference, vqPoint position, vqSize object,
                                vqAnchor anchor = {});

// `wanted` with a KEEPASPRAT side worked out from `current`, and never below 1.
vqResult<vqSize> gfx_resolve_keep_aspect(vqSize current, vqSize wanted);

// Larger by `margin` on every side.
constexpr vqRect rect_grown(vqRect rect, int32_t margin) {
    return {rect.x - margin, rect.y - margin, saturate_to_int32(rect.width + int64_t{2} * margin),
            saturate_to_int32(rect.height + int64_t{2} * margin)};
}

// Clockwise from (0, 0).
constexpr std::array<vqPoint, 4> rect_corner_pixels(vqSize size) {
    return {{{0, 0}, {size.width - 1, 0}, {size.width - 1, size.height - 1}, {0, size.height - 1}}};
}

// A region that begins inside a picture of this size, cut at its right and bottom edges.
vqResult<vqRect> gfx_cut_region(vqRect region, vqSize picture);

// Scales the first and the last pixel of each side, each to the nearest one.
constexpr vqRect rect_scale(vqRect rect, double scale_x, double scale_y) {
    const int32_t x = rt_round_to_int(rect.x * scale_x);
    const int32_t y = rt_round_to_int(rect.y * scale_y);
    return {x, y, rt_round_to_int(static_cast<double>(rect.right() - 1) * scale_x) - x + 1,
            rt_round_to_int(static_cast<double>(rect.bottom() - 1) * scale_y) - y + 1};
}

// The box around the pixels of `rect` once the matrix has been applied about its anchor point.
vqRect gfx_transform_bounds(vqRect rect, vqAnchor anchor, const vqMatrix& matrix);

// The size of an object drawn through the matrix.
vqSize xform_image_size(const vqMatrix& matrix, vqSize object);

struct vqPlacedPicture {
    vqPicture picture;
    vqRect area; // the anchor's offset is still to be taken off
};

// `region` of the source through the matrix, for an untransformed place at `position`.
vqPlacedPicture xform_build_image(vqPictureRef source, vqRect region, vqPoint position,
                                  vqAnchor anchor, const vqMatrix& matrix, bool smooth);

// The side of a boundary that is kept, the boundary included.
enum class vqClipEdge {
    Left,   // x >= value
    Top,    // y >= value
    Right,  // x <= value
    Bottom, // y <= value
};

// Cuts a closed polygon at one boundary.
std::vector<vqPoint> gfx_clip_polygon_edge(std::span<const vqPoint> polygon, int32_t value,
                                           vqClipEdge edge);

// One point for each whole degree from `start` to `end`, clockwise, of the ellipse that fills the
// box from (0, 0) to twice the radii. Angles are not negative.
std::vector<vqPoint> gfx_arc_points(vqSize radii, int32_t start, int32_t end);
