// Lines. A thin one goes straight into the output where it can; the others need a canvas.
#include "display/blit/primitives.h"
#include "image/bgpic.h"
#include "image/draw/coverage.h"
#include "image/draw/direct.h"
#include "image/draw/drawing.h"
#include "kernels/plot.h"

namespace {

// A line ready to paint: its ends are already transformed, and its thickness is scaled and clamped
// to 1 to 64.
struct Line {
    vqSegment ends;
    int32_t thickness;
    uint32_t colour;
    bool antialiased;

    bool is_solid() const { return colour_is_opaque(colour) && !antialiased; }

    vqDrawContext context_for(const vqPicture& picture) const {
        return {.target = picture.view(),
                .colour = colour_rgb(colour),
                .level = colour_opacity(colour)};
    }
};

// The request's ends count from the corner of `given`, and so does the pivot. The corner is added
// after the turn, in 64 bits and saturated, so that a far position cannot wrap round to the other
// side.
vqResult<vqSegment> transformed_ends(const vqShapeDrawing& drawing) {
    const vqShapeRequest& shape = drawing.shape;
    const vqMatrix matrix = drawing.matrix();
    if (matrix.is_identity())
        return shape.ends();
    VQ_TRY(draw_check_extent(shape.given.size(), matrix));
    const vqPoint pivot = drawing.transform.anchor.offset_in(shape.given.size());
    const auto place = [&](vqPoint end) -> vqPoint {
        const vqPoint turned = matrix.map_about(pivot, end);
        return {saturate_to_int32(int64_t{shape.given.x} + turned.x),
                saturate_to_int32(int64_t{shape.given.y} + turned.y)};
    };
    return vqSegment{place(shape.from), place(shape.to)};
}

// Of the two kernels, pix_line is the antialiased one here and pix_thick_line the plain one.
void plot_thin(const vqDrawContext& context, vqSegment ends, bool antialiased) {
    (antialiased ? pix_line : pix_thick_line)(context, ends.from, ends.to);
}

// Returns false when the line needs a canvas after all.
bool draw_thin_on_display(vqDisplay& display, const Line& line) {
    const vqBGPic& target = *current_output.target;
    // A see-through or smooth line, or a clip region with a shape, is left to the canvas.
    if (!line.is_solid() || (target.clip && target.clip->shape))
        return false;
    // True with nothing seen means the line is finished, and keeps the caller from making a canvas
    // for it.
    const std::optional<vqSegment> seen = draw_clip_segment(line.ends, gfx_output_area());
    if (!seen)
        return true;
    if (bgpic_sprites_in_rect(target, seen->bounds()))
        return false;
    draw_on_display(
        display, seen->bounds(),
        [&](vqBitmap& bitmap) { gfx_draw_line(bitmap, seen->from, seen->to, line.colour); },
        [&] { display_draw_line(display, seen->from, seen->to, line.colour); });
    return true;
}

void draw_thin_into_output(const vqPicture& output, const Line& line) {
    vqDrawContext context = line.context_for(output);
    context.mask_mode = draw_mask_mode(output);
    context.clip = gfx_output_area();
    if (const vqClipRegion* region = current_output.target->clip.get())
        context.clip_mask = view_of(region->shape);
    // An output without a bitmap gets its value through the level, which replaces the colour's
    // opacity set by context_for.
    if (!output.bitmap)
        context.level = draw_alpha_value(output);
    plot_thin(context, line.ends,
              line.antialiased && (output.mask || draw_keeps_own_alpha(output)));
}

vqError draw_on_canvas(const vqShapeDrawing& drawing, const Line& line) {
    VQ_TRY(draw_check_extent(line.ends.bounds().size(), {}));
    const bool thin = line.thickness == 1;
    const vqStrokeMargin margin(line.thickness, line.antialiased && !thin);
    const vqRect area = margin.around(line.ends.bounds());
    // From here the ends count from the corner of the whole area. With the area at {95, 45}, an
    // end at {100, 50} becomes {5, 5}.
    const vqSegment ends = line.ends.moved_by(-area.origin());

    const auto paint = [&](const vqDrawCanvas& canvas) {
        const vqDrawContext context = line.context_for(canvas.picture);
        if (thin) {
            // The canvas may be just a part of the area, so its corner comes off too. The thick
            // line below leaves its points alone and has the frame moved by locate instead.
            plot_thin(context, ends.moved_by(-canvas.corner), line.antialiased);
            return VQ_OK;
        }
        const vqPoint points[] = {ends.from, ends.to};
        const vqFigure figure = {vqFigure::Kind::Line, points, canvas.locate(rect_of(area.size())),
                                 line.thickness, line.antialiased};
        pix_plot_mask(context, draw_coverage(figure, canvas.picture.size()), {}, !line.antialiased);
        return VQ_OK;
    };
    return draw_deliver(drawing, {.area = area, .translucent = !line.is_solid()}, paint);
}

} // namespace

vqError draw_line(const vqShapeDrawing& drawing) {
    const vqShapeRequest& shape = drawing.shape;
    // Clamped after scaling: a thickness of 40 at an x scale of 2 gives 80, which becomes 64.
    Line line = {VQ_TRY(transformed_ends(drawing)),
                 form_clamp_size(drawing.scaled(shape.thickness)), shape.colour,
                 shape.style.antialiased()};
    // A layer keeps its whole canvas, so these ends are not clipped, and an extent that is too
    // large is reported as an error by draw_on_canvas.
    if (!drawing.is_immediate())
        return draw_on_canvas(drawing, line);

    vqDisplay& display = *current_output.display;
    if (line.thickness == 1 && display.output_kind != vqObjectType::Display) {
        draw_thin_into_output(display.output, line);
        return VQ_OK;
    }
    if (line.thickness == 1 && draw_thin_on_display(display, line))
        return VQ_OK;

    // No output comes near this limit, so the ends that lie beyond it can be pulled in.
    const auto near = draw_clip_segment(line.ends, rect_grown({}, MAX_SHAPE_EXTENT / 2));
    if (!near)
        return VQ_OK;
    // Now within 2^29 of the origin on each axis, so the extent check in draw_on_canvas does not
    // refuse a line merely for its far ends: an x of 2,000,000,000 comes in to about 536,870,912.
    line.ends = *near;
    return draw_on_canvas(drawing, line);
}
