#include "image/draw/layout.h"

#include "image/draw/outline.h"

namespace {

// An edge and the fill inside it, in one system of coordinates.
struct Nest {
    vqOutline edge;
    vqOutline fill;
};

vqOutline moved(vqOutline outline, vqPoint by) {
    return {draw_moved_points(std::move(outline.points), by), outline.bounds.moved_by(by)};
}

// The fill by itself, counting from the shape's position. Untransformed, its bounds are the shape's
// own, whether or not its points reach them.
vqOutline own_outline(const vqShapeDrawing& drawing, vqSize size, vqAnchor anchor) {
    const vqMatrix matrix = drawing.matrix();
    vqOutline outline = draw_shape_outline(drawing.type, drawing.shape, size, matrix, anchor);
    if (matrix.is_identity())
        outline.bounds = rect_of(size);
    return outline;
}

// A curved edge is the same shape, larger. Both are turned about their common middle, so that the
// edge stays around the fill wherever the anchor is.
Nest nest_curves(const vqShapeDrawing& drawing, int32_t edge) {
    constexpr vqAnchor MIDDLE = {0.5, 0.5};
    const vqRect fill = rect_of(drawing.shape.given.size());
    return {own_outline(drawing, rect_grown(fill, edge).size(), MIDDLE),
            moved(own_outline(drawing, fill.size(), MIDDLE), {edge, edge})};
}

// A straight edge is made first, and turned together with the fill.
vqResult<Nest> nest_straight(const vqShapeDrawing& drawing, int32_t edge) {
    const vqShapeRequest& shape = drawing.shape;
    const vqRect box = rect_grown(rect_of(shape.given.size()), edge);
    const vqOutline around =
        drawing.type == vqObjectType::Polygon
            ? draw_mitred_outline(shape.vertices, edge)
            : moved(draw_shape_outline(drawing.type, shape, box.size()), box.origin());
    const vqRect frame = around.bounds;
    const vqOutline fill = {draw_shape_outline(drawing.type, shape, shape.given.size()).points,
                            rect_of(shape.given.size())};
    const Nest nest = {moved(around, -frame.origin()),
                       moved(fill, {std::abs(frame.x), std::abs(frame.y)})};

    const vqMatrix matrix = drawing.matrix();
    if (matrix.is_identity())
        return nest;
    VQ_TRY(draw_check_extent(rect_unite(frame, nest.fill.bounds).size(), matrix));
    const vqAnchor anchor = drawing.transform.anchor;
    return Nest{draw_transform_points(nest.edge.points, frame.size(), matrix, anchor),
                draw_transform_points(nest.fill.points, frame.size(), matrix, anchor)};
}

vqResult<Nest> nest_in_edge(const vqShapeDrawing& drawing, int32_t edge) {
    const bool straight = drawing.type == vqObjectType::Polygon ||
                          (drawing.type == vqObjectType::Box && drawing.shape.round_level == 0);
    return straight ? nest_straight(drawing, edge) : nest_curves(drawing, edge);
}

vqPlacedOutline placed(const vqOutline& outline, vqPoint shift) {
    return {draw_moved_points(outline.points, -outline.bounds.origin()),
            outline.bounds.moved_by(shift)};
}

} // namespace

vqResult<vqShapeLayout> draw_shape_geometry(const vqShapeDrawing& drawing,
                                            const vqDrawStyle& style) {
    const vqRect given = drawing.shape.given;
    VQ_TRY(draw_check_extent(rect_grown(given, style.edge()).size(), drawing.matrix()));
    const vqOutline alone = own_outline(drawing, given.size(), drawing.transform.anchor);
    const Nest nest =
        style.has_edge() ? VQ_TRY(nest_in_edge(drawing, style.edge())) : Nest{alone, alone};

    const vqShadowLayout shadow = style.shadow();
    const vqPoint shift = shadow.drawing - nest.edge.bounds.origin();
    vqShapeLayout layout = {.fill = placed(nest.fill, shift), .edge = placed(nest.edge, shift)};

    // The fill lands where it would without an edge or a shadow.
    const vqRect fill = layout.fill.frame;
    const vqRect edge = layout.edge.frame;
    layout.canvas = rect_at(given.origin() + alone.bounds.origin() - fill.origin(),
                            {std::max(fill.width, edge.width) + shadow.growth.width,
                             std::max(fill.height, edge.height) + shadow.growth.height});
    return layout;
}
