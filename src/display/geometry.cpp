#include "display/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "display/bitmap/transform.h"
#include "display/clip_region.h"
#include "display/display.h"
#include "display/scene.h"

namespace {

// The special positions of one axis, but for the centre, which the axes share.
struct AxisPositions {
    int32_t start, end, before_start, past_end;
};

constexpr AxisPositions HORIZONTAL{POSITION_LEFT, POSITION_RIGHT, POSITION_LEFTOUT,
                                   POSITION_RIGHTOUT};
constexpr AxisPositions VERTICAL{POSITION_TOP, POSITION_BOTTOM, POSITION_TOPOUT,
                                 POSITION_BOTTOMOUT};

constexpr int32_t POSITION_REACH = 4999;

// `base` is where the reference starts, with the anchor's offset added.
int32_t resolve(const AxisPositions& axis, int32_t coordinate, int32_t extent, int32_t reference,
                int32_t base) {
    if (coordinate > POSITION_BOTTOMOUT + POSITION_REACH)
        return coordinate;
    const std::pair<int32_t, int32_t> places[] = {{POSITION_CENTER, (reference - extent) / 2},
                                                  {axis.start, 0},
                                                  {axis.end, reference - extent},
                                                  {axis.before_start, -extent},
                                                  {axis.past_end, reference}};
    for (const auto& [constant, place] : places)
        if (coordinate >= constant - POSITION_REACH && coordinate <= constant + POSITION_REACH)
            return base + place + (coordinate - constant);
    return coordinate;
}

// The fraction is judged in single precision, so that one a hair below a half still goes up.
int32_t round_side(double side) {
    const double whole = std::trunc(side);
    const bool up = static_cast<float>(side - whole) >= 0.5f;
    return std::max(to_int32_saturated(up ? whole + 1 : whole), 1);
}

bool is_kept(vqPoint point, int32_t value, vqClipEdge edge) {
    switch (edge) {
    case vqClipEdge::Left:
        return point.x >= value;
    case vqClipEdge::Top:
        return point.y >= value;
    case vqClipEdge::Right:
        return point.x <= value;
    case vqClipEdge::Bottom:
        return point.y <= value;
    }
    return false;
}

// The ends lie on different sides of the boundary.
vqPoint crossing(vqPoint from, vqPoint to, int32_t value, vqClipEdge edge) {
    if (from.x == to.x)
        return {from.x, value};
    const double x = from.x;
    const double y = from.y;
    const double slope = (to.y - y) / (to.x - x);
    if (edge == vqClipEdge::Left || edge == vqClipEdge::Right)
        return {value, from.y + to_int32(slope * (value - x))};
    return {from.x + to_int32((value - y) / slope), value};
}

constexpr int32_t FULL_TURN = 360;
constexpr int32_t SINE_SCALE = 1024;

int32_t scaled_sine(int32_t degrees) {
    static const auto table = [] {
        // A little over 1, so that the sines that are exactly a half are not truncated to less.
        constexpr double NUDGE = 1 + 1e-12;
        std::array<int32_t, FULL_TURN> sines;
        for (int32_t i = 0; i < FULL_TURN; ++i)
            sines[i] = to_int32(SINE_SCALE * NUDGE * std::sin(i * std::numbers::pi / 180));
        return sines;
    }();
    return table[static_cast<uint32_t>(degrees) % FULL_TURN];
}

int32_t on_ellipse(int32_t radius, int32_t sine) {
    return saturate_to_int32(radius + (int64_t{2} * radius + 1) * sine / (2 * SINE_SCALE));
}

// Rounding must not leave a gap beside an object that is as large as the scaled picture.
bool fills_scaled_display(const vqMatrix& matrix, vqSize object) {
    const vqDisplay* display = current_output.display;
    return display && display->layer_scaling() &&
           object == bgpic_script_set(*display->bgpic).size &&
           matrix == vqMatrix::scaling(display->scale_x, display->scale_y);
}

} // namespace

vqRect gfx_output_area() {
    vqBGPic* target = current_output.target;
    if (!target)
        return {};
    const std::shared_ptr<vqClipRegion>& clip = bgpic_clip(*target);
    return clip ? clip->rect : rect_of(bgpic_script_set(*target).size);
}

int32_t gfx_resolve_x(int32_t x, int32_t width, int32_t reference, double anchor) {
    const vqRect area = reference != 0 ? vqRect{.width = reference} : gfx_output_area();
    return resolve(HORIZONTAL, x, width, area.width, area.x + to_int32(anchor * width));
}

int32_t gfx_resolve_y(int32_t y, int32_t height, int32_t reference, double anchor) {
    const vqRect area = reference != 0 ? vqRect{.height = reference} : gfx_output_area();
    return resolve(VERTICAL, y, height, area.height, area.y + to_int32(anchor * height));
}

bool gfx_is_special_x(int32_t x) { return resolve(HORIZONTAL, x, 0, 0, 0) != x; }

vqPoint gfx_resolve_position(vqPoint position, vqSize object, vqAnchor anchor) {
    return gfx_resolve_position_in({}, position, object, anchor);
}

vqPoint gfx_resolve_position_in(vqSize reference, vqPoint position, vqSize object,
                                vqAnchor anchor) {
    return {gfx_resolve_x(position.x, object.width, reference.width, anchor.x),
            gfx_resolve_y(position.y, object.height, reference.height, anchor.y)};
}

vqResult<vqSize> gfx_resolve_keep_aspect(vqSize current, vqSize wanted) {
    if (wanted.empty())
        return ERR_SIZE_NOT_POSITIVE;
    if (wanted.width == KEEPASPRAT && wanted.height == KEEPASPRAT)
        return ERR_WRONG_USAGE;
    const double ratio = static_cast<double>(current.width) / current.height;
    if (wanted.width == KEEPASPRAT)
        wanted.width = round_side(ratio * wanted.height);
    else if (wanted.height == KEEPASPRAT)
        wanted.height = round_side(wanted.width / ratio);
    return wanted;
}

vqResult<vqRect> gfx_cut_region(vqRect region, vqSize picture) {
    if (region.x < 0 || region.y < 0)
        return ERR_NEGATIVE_COORDINATES;
    if (!rect_of(picture).contains(region.origin()))
        return ERR_COORDINATE_RANGE;
    return rect_intersect(region, rect_of(picture));
}

vqRect gfx_transform_bounds(vqRect rect, vqAnchor anchor, const vqMatrix& given) {
    const vqMatrix matrix = given.snapped();
    const double pivot_x = rect.width * anchor.x;
    const double pivot_y = rect.height * anchor.y;
    double left = COORDINATE_LIMIT, right = -COORDINATE_LIMIT;
    double top = COORDINATE_LIMIT, bottom = -COORDINATE_LIMIT;
    for (const vqPoint corner : rect_corner_pixels(rect.size())) {
        const double x = matrix.map_x(corner.x - pivot_x, corner.y - pivot_y) + pivot_x;
        const double y = matrix.map_y(corner.x - pivot_x, corner.y - pivot_y) + pivot_y;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return {to_int32(rect.x + left), to_int32(rect.y + top), to_int32(right - left + 1),
            to_int32(bottom - top + 1)};
}

std::vector<vqPoint> gfx_clip_polygon_edge(std::span<const vqPoint> polygon, int32_t value,
                                           vqClipEdge edge) {
    std::vector<vqPoint> clipped;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const vqPoint from = polygon[i];
        const vqPoint to = polygon[(i + 1) % polygon.size()];
        const bool kept = is_kept(from, value, edge);
        if (kept)
            clipped.push_back(from);
        if (kept != is_kept(to, value, edge))
            clipped.push_back(crossing(from, to, value, edge));
    }
    return clipped;
}

std::vector<vqPoint> gfx_arc_points(vqSize radii, int32_t start, int32_t end) {
    std::vector<vqPoint> points;
    for (int32_t degrees = start; degrees <= end; ++degrees)
        points.push_back({on_ellipse(radii.width, scaled_sine(degrees + FULL_TURN / 4)),
                          on_ellipse(radii.height, scaled_sine(degrees))});
    return points;
}

vqSize xform_image_size(const vqMatrix& matrix, vqSize object) {
    if (matrix.is_identity())
        return object;
    if (fills_scaled_display(matrix, object))
        return current_output.display->scale_size;
    const vqSize size = matrix.is_plain_scaling() ? vqSize{to_int32(object.width * matrix.a),
                                                           to_int32(object.height * matrix.d)}
                                                  : image_transform_bounds(matrix, object).size;
    return {std::max(size.width, 1), std::max(size.height, 1)};
}

vqPlacedPicture xform_build_image(vqPictureRef source, vqRect region, vqPoint position,
                                  vqAnchor anchor, const vqMatrix& matrix, bool smooth) {
    const vqRect bounds = gfx_transform_bounds(rect_at(position, region.size()), anchor, matrix);
    const vqSize size = xform_image_size(matrix, region.size());
    return {matrix.is_identity()        ? image_copy_region(source, region)
            : matrix.is_plain_scaling() ? image_scale(source, region, size, smooth)
                                        : image_transform(source, region, matrix, smooth),
            rect_at(bounds.origin(), size)};
}
