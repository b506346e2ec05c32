// The commands of the six shapes, and the reader of polygons.
#include <cmath>

#include "image/draw/commands.h"
#include "image/draw/drawing.h"
#include "runtime/command.h"

namespace {

// A shape in the current style, at the position of the first two arguments.
vqShapeRequest begin_shape(vqState* L) {
    vqShapeRequest shape;
    shape.style = draw_style();
    shape.given = rect_at(rt_get_point_args(L, 1), {});
    return shape;
}

void set_size(vqShapeRequest& shape, vqSize size) {
    shape.given = rect_at(shape.given.origin(), size);
}

bool is_table(vqState* L, int index) { return vm_type(L, index) == VM_TYPE_TABLE; }

// A last argument that is no table is an angle.
void draw_read_rotation(vqState* L, int index, vqSize size, vqTransform& transform) {
    if (vm_get_top(L) != index || is_table(L, index))
        return;
    transform.rotation = rt_get_int_arg(L, index) % 360;
    xform_update_for_size(transform, size);
}

// One more number of the shape's own. It is a field of the table at `index`, or else stands in the
// table's place, and a rotation may follow.
int32_t read_setting(vqState* L, int index, const char* key, int32_t fallback, vqSize size,
                     vqTransform& transform) {
    if (is_table(L, index))
        return rt_opt_int(L, index, key).value_or(fallback);
    const int32_t setting = rt_opt_int_arg(L, index, fallback);
    draw_read_rotation(L, index + 1, size, transform);
    return setting;
}

// Once the command has read all its arguments.
int draw(vqObjectType type, vqShapeRequest& shape, vqDrawOptions& options) {
    xform_place_layer(options.layer);
    return shape.draw(type, {}, options.transform, {.options = &options.layer});
}

// For the shapes whose last argument is a table of options or a rotation.
int draw_with_last_arg(vqState* L, int index, vqObjectType type, vqShapeRequest& shape, vqSize size,
                       const vqOptionRules& rules = {}) {
    vqDrawOptions options = VQ_TRY(xform_parse_options(L, index, size, rules));
    draw_read_rotation(L, index, size, options.transform);
    return draw(type, shape, options);
}

vqResult<double> read_coordinate(vqState* L, int table, int32_t key) {
    vm_raw_geti(L, table, key);
    const vqResult<double> number = vm_get_number_code(L, -1);
    vm_pop(L);
    if (!number)
        return error_with_text(ERR_FIELD_NUMBER_EXPECTED, "polygon");
    if (!(std::abs(*number) <= MAX_SHAPE_EXTENT))
        return ERR_OUT_OF_MEMORY;
    return number;
}

bool has_element(vqState* L, int table, int32_t key) {
    vm_raw_geti(L, table, key);
    const bool present = vm_type(L, -1) != VM_TYPE_NIL;
    vm_pop(L);
    return present;
}

vqPolygon polygon_of(std::vector<vqVertex> vertices) {
    vqVertex least = vertices.front();
    vqRect bounds;
    for (const auto [x, y] : vertices) {
        least = {std::min(least.x, x), std::min(least.y, y)};
        bounds = rect_unite(bounds, {rt_round_to_int(x), rt_round_to_int(y), 1, 1});
    }
    if (vertices.back() != vertices.front())
        vertices.push_back(vertices.front());
    for (vqVertex& vertex : vertices)
        vertex = {vertex.x - least.x, vertex.y - least.y};
    return {std::move(vertices), bounds};
}

} // namespace

vqResult<vqPolygon> draw_read_polygon_points(vqState* L, int table, int32_t count) {
    std::vector<vqVertex> vertices;
    for (int32_t i = 0; count == 0 ? has_element(L, table, 2 * i) : i < count; ++i) {
        if (i == MAX_POLYGON_VERTICES)
            return ERR_INTERNAL_LIMIT;
        const double x = VQ_TRY(read_coordinate(L, table, 2 * i));
        vertices.push_back({x, VQ_TRY(read_coordinate(L, table, 2 * i + 1))});
    }
    if (vertices.empty())
        return ERR_WRONG_USAGE;
    return polygon_of(std::move(vertices));
}

// Box(x, y, width, height[, colour[, options | round level[, rotation]]])
int cmd_box(vqState* L) {
    rt_check_arg_count(L, 4, 7);
    vqShapeRequest box = begin_shape(L);
    const vqSize size = rt_get_size_args(L, 3);
    set_size(box, size);
    box.colour = vm_opt_int(L, 5, 0);
    vqDrawOptions options = VQ_TRY(xform_parse_options(L, 6, size));
    box.round_level = read_setting(L, 6, "roundlevel", 0, size, options.transform);
    return draw(vqObjectType::Box, box, options);
}

// Circle(x, y, radius[, colour[, options | rotation]])
int cmd_circle(vqState* L) {
    rt_check_arg_count(L, 3, 5);
    vqShapeRequest circle = begin_shape(L);
    circle.radii.width = circle.radii.height = rt_get_int_arg(L, 3);
    circle.colour = vm_opt_int(L, 4, 0);
    return draw_with_last_arg(L, 5, vqObjectType::Circle, circle, draw_ellipse_size(circle.radii),
                              {.reads_rotation = false});
}

// Ellipse(x, y, radius x, radius y[, colour[, options | rotation]])
int cmd_ellipse(vqState* L) {
    rt_check_arg_count(L, 4, 6);
    vqShapeRequest ellipse = begin_shape(L);
    ellipse.radii = rt_get_size_args(L, 3);
    ellipse.colour = vm_opt_int(L, 5, 0);
    return draw_with_last_arg(L, 6, vqObjectType::Ellipse, ellipse,
                              draw_ellipse_size(ellipse.radii));
}

// Arc(x, y, radius x, radius y, start, end[, colour[, options | clockwise[, rotation]]])
int cmd_arc(vqState* L) {
    rt_check_arg_count(L, 6, 9);
    vqShapeRequest arc = begin_shape(L);
    arc.radii = rt_get_size_args(L, 3);
    arc.start_angle = rt_get_int_arg(L, 5);
    arc.end_angle = rt_get_int_arg(L, 6);
    arc.colour = vm_opt_int(L, 7, 0);
    const vqSize size = draw_ellipse_size(arc.radii);
    vqDrawOptions options = VQ_TRY(xform_parse_options(L, 8, size));
    arc.clockwise = read_setting(L, 8, "clockwise", 1, size, options.transform);
    return draw(vqObjectType::Arc, arc, options);
}

// Polygon(x, y, coordinates, vertex count[, colour[, options | rotation]])
int cmd_polygon(vqState* L) {
    rt_check_arg_count(L, 4, 6);
    vqShapeRequest shape = begin_shape(L);
    const int32_t count = rt_get_int_arg(L, 4);
    shape.colour = vm_opt_int(L, 5, 0);
    vm_check_table(L, 3);
    if (count < 2 || count > MAX_POLYGON_VERTICES)
        return ERR_WRONG_USAGE;
    vqPolygon polygon = VQ_TRY(draw_read_polygon_points(L, 3, count));
    shape.vertices = std::move(polygon.vertices);
    shape.given = polygon.bounds.moved_by(shape.given.origin());
    return draw_with_last_arg(L, 6, vqObjectType::Polygon, shape, shape.given.size());
}

// Line(x1, y1, x2, y2[, colour[, options | thickness[, rotation]]])
int cmd_line(vqState* L) {
    rt_check_arg_count(L, 4, 7);
    vqShapeRequest line = begin_shape(L);
    const vqSegment given = {line.given.origin(), rt_get_point_args(L, 3)};
    line.colour = vm_opt_int(L, 5, 0);
    constexpr vqSize PIXEL = {1, 1};
    vqDrawOptions options = VQ_TRY(xform_parse_options(L, 6, PIXEL, {.reads_size = false}));
    line.thickness = read_setting(L, 6, "thickness", 1, PIXEL, options.transform);

    const vqAnchor anchor = options.transform.anchor;
    const vqSegment ends = {gfx_resolve_position(given.from, PIXEL, anchor),
                            gfx_resolve_position(given.to, PIXEL, anchor)};
    line.given = ends.bounds();
    line.from = ends.from - line.given.origin();
    line.to = ends.to - line.given.origin();
    return draw(vqObjectType::Line, line, options);
}
