/*
 * Takes a shape from its painter to the place where it ends up. draw_deliver picks one of three
 * roads from the order's purpose and the display's layers_on: straight into the output, into a new
 * layer, or back into the place of an existing one. Each road that paints has paint_part prepare a
 * canvas and call the painter on it; the direct road paints only the part that is seen, the others
 * the whole area. The members of vqShapeDrawing answer by the same conditions, so sizes worked out
 * beforehand match the road taken.
 */
#include "image/draw/drawing.h"

#include <cmath>

#include "display/blit/blit.h"
#include "display/display.h"
#include "image/renderer.h"
#include "image/scene.h"

namespace {

// How much anti-aliasing adds to a canvas, and how much of that lies to the left and above.
constexpr int32_t ANTIALIAS_GROWTH = 5;
constexpr int32_t ANTIALIAS_SHIFT = 2;

using Painter = std::function<vqError(const vqDrawCanvas&)>;

vqResult<vqPicture> paint_part(const vqCanvasPlan& plan, vqRect part, const Painter& paint) {
    vqDrawCanvas canvas = {{gfx_bitmap_new(part.size())}, part.origin()};
    // Just one of the two planes is made, and painters rely on that: an alpha channel for a
    // translucent plan, otherwise a mask.
    if (plan.translucent)
        canvas.picture.alpha = gfx_chunky_new(part.size());
    else
        canvas.picture.mask = gfx_mask_new(part.size());
    VQ_TRY(paint(canvas));
    return std::move(canvas.picture);
}

vqResult<vqPicture> paint_whole(const vqCanvasPlan& plan, const Painter& paint) {
    // This size is not bounded by the output as a seen part is, so it is tested before memory is
    // taken.
    if (!gfx_is_worth_rendering(plan.area.size()))
        return ERR_OUT_OF_MEMORY;
    return paint_part(plan, rect_of(plan.area.size()), paint);
}

// A clip region can be larger than what it clips.
vqRect visible_area() {
    const vqDisplay& display = *current_output.display;
    const bool on_display = display.output_kind == vqObjectType::Display;
    return rect_intersect(gfx_output_area(),
                          rect_of(on_display ? display.buffer->size() : display.output.size()));
}

vqBlitArea whole_canvas(const vqShapeDrawing& drawing, const vqCanvasPlan& plan) {
    return blit_whole(plan.area.size(), plan.area.origin() - drawing.anchor_offset());
}

// Even when nothing will be seen the painter is asked, since it may have an error to report.
vqError deliver_to_output(const vqShapeDrawing& drawing, const vqCanvasPlan& plan,
                          const Painter& paint) {
    const vqBlitArea seen = whole_canvas(drawing, plan).clipped_to_target(visible_area());
    const vqPicture picture =
        VQ_TRY(paint_part(plan, seen.empty() ? vqRect{} : seen.source(), paint));
    gfx_show_drawing(picture, blit_whole(seen.size, seen.to));
    return VQ_OK;
}

vqError draw_shape_make_layer(const vqShapeDrawing& drawing, const vqCanvasPlan& plan,
                              const Painter& paint) {
    const vqDrawRequestPtr request = drawing.shape.clone();
    request->picture = drawing.is_deferred() ? vqPicture{} : VQ_TRY(paint_whole(plan, paint));
    request->screen = plan.area;
    request->margins = plan.margins;
    request->part = {};
    VQ_TRY(layer_create(drawing.type, nullptr, request, drawing.transform, drawing.order));
    if (drawing.order.shows_layer() && !drawing.is_deferred())
        gfx_show_drawing(request->picture, whole_canvas(drawing, plan));
    return VQ_OK;
}

} // namespace

bool vqShapeDrawing::is_immediate() const {
    return order.purpose == vqDrawPurpose::Draw && !current_output.display->layers_on;
}

bool vqShapeDrawing::is_deferred() const {
    // The transform of a new layer's shape is put off: matrix() and scaled() leave it out, no
    // picture is painted yet, and layer_create receives the transform.
    return order.purpose != vqDrawPurpose::Rerender && !is_immediate() &&
           !transform.matrix.is_identity();
}

vqMatrix vqShapeDrawing::matrix() const {
    return is_deferred() ? vqMatrix{} : transform.matrix.snapped();
}

int32_t vqShapeDrawing::scaled(int32_t length) const {
    const vqMatrix used = matrix();
    // The factor is the length of (a, b), so a rotation alone does not change it: with a = 0 and b
    // = 2, a length of 3 becomes 6.
    return to_int32_saturated(std::nearbyint(length * std::hypot(used.a, used.b)));
}

vqPoint vqShapeDrawing::anchor_offset() const {
    return type == vqObjectType::Line ? vqPoint{} : transform.anchor.offset_in(shape.given.size());
}

vqError draw_check_extent(vqSize size, const vqMatrix& matrix) {
    const double side = std::max(size.width, size.height);
    // The factor 1.0 tests the size before any transform. The comparison is negated so that NaN,
    // for which <= is false, is refused too.
    for (const double factor : {1.0, matrix.a, matrix.b, matrix.c, matrix.d})
        if (!(side * std::abs(factor) <= MAX_SHAPE_EXTENT))
            return ERR_OUT_OF_MEMORY;
    return VQ_OK;
}

vqStrokeMargin::vqStrokeMargin(int32_t thickness, bool antialiased) {
    const int32_t before = thickness / 2 + (antialiased ? ANTIALIAS_SHIFT : 0);
    shift = {before, before};
    // A thickness of 6 with anti-aliasing gives a shift of 5 and a growth of 11. A thickness of 1
    // without it gives 0 for both.
    growth = (thickness > 1 ? thickness : 0) + (antialiased ? ANTIALIAS_GROWTH : 0);
}

vqError draw_deliver(const vqShapeDrawing& drawing, const vqCanvasPlan& plan,
                     const Painter& paint) {
    if (drawing.is_immediate())
        return deliver_to_output(drawing, plan, paint);
    if (drawing.order.purpose != vqDrawPurpose::Rerender)
        return draw_shape_make_layer(drawing, plan, paint);
    layer_place(drawing.order, plan.area, VQ_TRY(paint_whole(plan, paint)), &plan.margins);
    return VQ_OK;
}
