/*
 * Turns a shape request into a closed ring of whole pixels with its bounds, sending the points
 * through the matrix on the way. Curves are sampled in degrees about a centre that has itself been
 * mapped, while straight shapes have their finished corners mapped. The outline for a straight
 * edge is built apart: the vertices are reduced to true corners, each is pushed along its
 * bisector, and the result is left untransformed so that the caller can turn edge and fill
 * together. No state is kept between calls.
 */
#include "image/draw/outline.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int32_t FULL_TURN = 360;
constexpr int32_t QUARTER_TURN = 90;

using Points = std::vector<vqPoint>;

// Each point counts as a whole pixel, so points at {0, 0} and {9, 4} give a size of 10 by 5.
vqRect bounds_of(const Points& points) {
    vqRect bounds;
    for (const vqPoint point : points)
        bounds = rect_unite(bounds, rect_at(point, {1, 1}));
    return bounds;
}

vqOutline outline_of(Points points) {
    const vqRect bounds = bounds_of(points);
    return {std::move(points), bounds};
}

// Needs at least one point.
void close(Points& points) {
    if (points.back() != points.front())
        points.push_back(points.front());
}

vqPoint middle_of(vqSize size) { return {size.width / 2, size.height / 2}; }

Points rounded(std::span<const vqVertex> vertices) {
    Points points;
    for (const auto [x, y] : vertices)
        points.push_back({rt_round_to_int(x), rt_round_to_int(y)});
    return points;
}

// Curves

// Counter-clockwise from three o'clock.
struct Sweep {
    // In degrees. The last may pass 360: an arc starts at 0 to 359 and spans up to 360.
    int32_t first;
    int32_t last;
};

struct Ellipse {
    vqPoint centre;
    vqSize radii;
    const vqMatrix& matrix; // about the centre

    // Degrees from one point to the next.
    int32_t step() const {
        // Each step divides 90, so a full turn and a quarter-turn corner both land exactly on the
        // axes. A radius of 12 takes 18 degrees, or 20 steps round.
        const int32_t radius = std::max(radii.width, radii.height);
        return radius < 3 ? 90 : radius < 10 ? 30 : radius < 15 ? 18 : 5;
    }

    // The pixel that holds the point, once that is rounded to 1/65536 of a pixel.
    vqPoint at(int32_t degrees) const {
        // The shift rounds down, so a cosine that should be 0 but comes out as a tiny negative
        // would land on pixel -1. Rounding to 1/65536 first makes it 0. The sine is negated
        // because y grows downward.
        constexpr int FRACTION_BITS = 16;
        constexpr double ONE = 1 << FRACTION_BITS;
        const double radians = degrees * std::numbers::pi / 180;
        const double x = radii.width * ONE * std::cos(radians);
        const double y = -radii.height * ONE * std::sin(radians);
        const auto pixel = [](double fixed) {
            return saturate_to_int32(to_int64(std::nearbyint(fixed)) >> FRACTION_BITS);
        };
        return centre + vqPoint{pixel(matrix.map_x(x, y)), pixel(matrix.map_y(x, y))};
    }
};

// Appends the points, leaving out those that repeat the one before.
void draw_ellipse_points(const Ellipse& ellipse, Sweep sweep, Points& points) {
    // Added without a comparison, as the list may still be empty.
    points.push_back(ellipse.at(sweep.first));
    for (int32_t angle = sweep.first; angle < sweep.last;) {
        // The last angle is always reached, with a shorter step if need be: from 0 to 12 by 5
        // gives 0, 5, 10, 12.
        angle = std::min(angle + ellipse.step(), sweep.last);
        if (const vqPoint point = ellipse.at(angle); point != points.back())
            points.push_back(point);
    }
}

// The remainder of a negative number is negative in C++, hence the second round: -90 becomes 270.
int32_t within_turn(int32_t degrees) { return (degrees % FULL_TURN + FULL_TURN) % FULL_TURN; }

Sweep sweep_of_arc(const vqShapeRequest& arc) {
    // Both cases become a clockwise run, which negating `to` turns into a counter-clockwise sweep.
    // Clockwise from 0 to 90 gives 270 to 360; the other way, the ends swap and it gives 0 to 270.
    // Equal angles give an empty span, not a full turn.
    const auto [from, to] = arc.clockwise ? std::pair{arc.start_angle, arc.end_angle}
                                          : std::pair{arc.end_angle, arc.start_angle};
    const int32_t span = to < from ? within_turn(to - from) : to - from;
    if (span > FULL_TURN)
        return {0, FULL_TURN};
    const int32_t first = within_turn(-to);
    return {first, first + span};
}

// An arc is a slice: it is closed through the centre.
vqOutline round_outline(const Ellipse& ellipse, const vqShapeRequest* arc) {
    Points points;
    // Traced for an arc as well, because its bounds are those of the whole ellipse.
    draw_ellipse_points(ellipse, {0, FULL_TURN}, points);
    const vqRect whole = bounds_of(points);
    if (arc) {
        const Sweep sweep = sweep_of_arc(*arc);
        points.clear();
        draw_ellipse_points(ellipse, sweep, points);
        if (sweep.last - sweep.first < FULL_TURN)
            points.push_back(ellipse.centre);
    }
    close(points);
    // An arc steps from its own first angle, so under a matrix it can touch pixels that the steps
    // of the whole ellipse passed over.
    const vqRect bounds = rect_unite(whole, bounds_of(points));
    return {std::move(points), bounds};
}

Points rounded_box(vqSize size, int32_t round_level, const vqMatrix& matrix) {
    // The half is a whole number before the percentage applies: a shorter side of 41 at level 50
    // gives 20 * 0.5 = 10.
    const int32_t radius = to_int32(std::min(size.width, size.height) / 2 * (round_level / 100.0));
    const int32_t right = size.width - 1 - radius;
    const int32_t bottom = size.height - 1 - radius;
    // Counter-clockwise from the top left, each with the angle where its quarter begins. The
    // straight sides come from joining one quarter's end to the next one's start, so this order
    // must hold.
    const std::pair<vqPoint, int32_t> corners[] = {{{radius, radius}, 90},
                                                   {{radius, bottom}, 180},
                                                   {{right, bottom}, 270},
                                                   {{right, radius}, 0}};
    Points points;
    for (const auto& [centre, angle] : corners)
        draw_ellipse_points({matrix.map_about(middle_of(size), centre), {radius, radius}, matrix},
                            {angle, angle + QUARTER_TURN}, points);
    close(points);
    return points;
}

// Mitres

using Vertices = std::vector<vqVertex>;

struct Corner {
    vqVertex before, at, after;
};

Corner corner_of(const Vertices& ring, size_t i) {
    return {ring[(i + ring.size() - 1) % ring.size()], ring[i], ring[(i + 1) % ring.size()]};
}

// Without repeated vertices, the closing one among them, and without those in the middle of a level
// or upright side.
Vertices true_corners(std::span<const vqVertex> vertices) {
    Vertices ring;
    std::ranges::unique_copy(vertices, std::back_inserter(ring));
    // unique_copy drops neighbours that are equal, but the closing vertex is at the other end from
    // the first.
    if (ring.size() > 1 && ring.back() == ring.front())
        ring.pop_back();
    Vertices corners;
    for (size_t i = 0; i < ring.size(); ++i) {
        const auto [before, at, after] = corner_of(ring, i);
        // Vertices along a slanting side are kept, and make moved_corners give up.
        if (!(before.x == at.x && at.x == after.x) && !(before.y == at.y && at.y == after.y))
            corners.push_back(at);
    }
    return corners.empty() ? ring : corners;
}

// Twice the signed area, positive for clockwise because y grows downward. The side from last to
// first is not added, so the first vertex must be repeated at the end.
bool runs_clockwise(std::span<const vqVertex> closed) {
    double twice_area = 0;
    for (size_t i = 1; i < closed.size(); ++i)
        twice_area += closed[i - 1].x * closed[i].y - closed[i].x * closed[i - 1].y;
    return twice_area > 0;
}

vqVertex direction(vqVertex from, vqVertex to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    return length == 0 ? vqVertex{} : vqVertex{(to.x - from.x) / length, (to.y - from.y) / length};
}

// Each corner moves along its bisector. A positive distance is outward for a ring that runs
// counter-clockwise.
std::optional<Vertices> moved_corners(const Vertices& ring, double distance) {
    // Below this a corner is nearly straight or folded back. A sharp one at the limit already
    // moves about 2000 times the distance.
    constexpr double LEAST_SINE = 0.001;
    Vertices moved;
    for (size_t i = 0; i < ring.size(); ++i) {
        const auto [before, at, after] = corner_of(ring, i);
        const vqVertex u = direction(before, at);
        const vqVertex v = direction(after, at);
        // Take the corner {10, 0} of a clockwise square, between {0, 0} and {10, 10}, with
        // distance -3. Then u is {1, 0}, v is {0, -1} and the sine is -1, so it moves to {13, -3},
        // 3 pixels out from both sides.
        const double sine = v.y * u.x - v.x * u.y;
        if (std::abs(sine) < LEAST_SINE)
            return std::nullopt;
        moved.push_back(
            {at.x + (u.x + v.x) * distance / sine, at.y + (u.y + v.y) * distance / sine});
    }
    return moved;
}

Points rectangle(vqRect rect) {
    const auto corners = rect_corner_pixels(rect.size());
    return draw_moved_points({corners[0], corners[1], corners[2], corners[3], corners[0]},
                             rect.origin());
}

} // namespace

vqOutline draw_shape_outline(vqObjectType type, const vqShapeRequest& shape, vqSize size,
                             const vqMatrix& matrix, vqAnchor anchor) {
    if (type == vqObjectType::Polygon)
        return draw_transform_points(rounded(shape.vertices), size, matrix, anchor);
    if (type == vqObjectType::Box && shape.round_level == 0)
        return draw_transform_points(rectangle(rect_of(size)), size, matrix, anchor);

    // Curves are turned about the middle, which then goes where the anchor would have taken it.
    const vqPoint middle = middle_of(size);
    const vqPoint centre = matrix.map_about(anchor.offset_in(size), middle);
    // rounded_box turns about its own middle, so the whole ring is then moved to the mapped one.
    if (type == vqObjectType::Box)
        return outline_of(
            draw_moved_points(rounded_box(size, shape.round_level, matrix), centre - middle));
    return round_outline({centre, {middle.x, middle.y}, matrix},
                         type == vqObjectType::Arc ? &shape : nullptr);
}

// Needs at least one vertex. The fallback rectangle takes just the size of the bounds, and so
// assumes that the vertices count from the polygon's corner.
vqOutline draw_mitred_outline(std::span<const vqVertex> vertices, int32_t distance) {
    const Vertices ring = true_corners(vertices);
    const auto moved = moved_corners(ring, runs_clockwise(vertices) ? -distance : distance);
    if (!moved)
        return outline_of(
            rectangle(rect_grown(rect_of(bounds_of(rounded(ring)).size()), distance)));
    Points points = rounded(*moved);
    points.push_back(points.front());
    return outline_of(std::move(points));
}

// The pivot comes from `size` and not from the points, so outlines given the same size and anchor
// turn as one piece.
vqOutline draw_transform_points(Points points, vqSize size, const vqMatrix& matrix,
                                vqAnchor anchor) {
    for (vqPoint& point : points)
        point = matrix.map_about(anchor.offset_in(size), point);
    return outline_of(std::move(points));
}

Points draw_moved_points(Points points, vqPoint by) {
    for (vqPoint& point : points)
        point = point + by;
    return points;
}
