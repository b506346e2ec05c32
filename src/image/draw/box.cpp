// Plain boxes, which are nothing but rectangles: a shadow, an edge, and a body that is filled or
// framed. They are painted straight into the output wherever that is possible.
#include "display/bitmap/transform.h"
#include "display/blit/primitives.h"
#include "image/bgpic.h"
#include "image/draw/direct.h"
#include "image/draw/drawing.h"

namespace {

struct Box {
    vqRect body;
    vqRect edge;   // the body's rectangle when there is no edge
    vqRect shadow; // empty when there is none

    Box(vqRect given, const vqDrawStyle& style)
        : body(given), edge(rect_grown(given, style.edge())) {
        // The shadow has the size of the edge rectangle. A body {10, 10, 20, 20} with an edge of 2
        // has the edge {8, 8, 24, 24}, and a shadow lying 5 to the right and 5 below is {13, 13,
        // 24, 24}.
        if (style.has_shadow())
            shadow = edge.moved_by(style.shadow().shadow - style.shadow().drawing);
    }
};

// How often the sides of a frame cover its corners.
enum class Corners { Once, Twice };

// Calls `paint` with each rectangle that the body consists of.
void for_each_piece(vqRect body, const vqDrawStyle& style, Corners corners, auto paint) {
    // A frame at most 2 pixels across has no inside and is painted as a whole. This also keeps the
    // side pieces below from a negative length: with an inset of 1, a height of 1 would give -1.
    if (style.filled() || (corners == Corners::Once && std::min(body.width, body.height) <= 2))
        return paint(body);
    const auto [x, y, width, height] = body;
    // For a 10x8 frame painted with Once, the rows take 10 pixels each and the sides 6 each, 32 in
    // all. With Twice the sides are 8 long and cover the corners again.
    const int32_t inset = corners == Corners::Once ? 1 : 0;
    paint({x, y, width, 1});
    paint({x, y + height - 1, width, 1});
    paint({x, y + inset, 1, height - 2 * inset});
    paint({x + width - 1, y + inset, 1, height - 2 * inset});
}

// Painting directly, inside `area`.
struct DirectBox {
    Box box;
    vqRect area;
    const vqDrawStyle& style;
    uint32_t colour;

    vqRect seen(vqRect rect) const { return rect_intersect(rect, area); }

    void for_each_seen_piece(vqRect body, Corners corners, auto paint) const {
        for_each_piece(body, style, corners, [&](vqRect piece) { paint(seen(piece)); });
    }

    bool is_possible(const vqDisplay& display) const {
        const vqBGPic& target = *current_output.target;
        const bool has_effects = style.has_edge() || style.has_shadow();
        // What is left for a display is an opaque colour without texture, edge or shadow.
        // paint_display relies on this when it takes the body for all that changes.
        if (display.output_kind == vqObjectType::Display &&
            (has_effects || style.fill_style == FILLTEXTURE || !colour_is_opaque(colour)))
            return false;
        // Edge and shadow are painted under the body in the same bitmap, so a translucent body
        // would blend with them, whereas on a canvas it replaces them.
        if (display.output_kind == vqObjectType::Brush && has_effects &&
            !style.is_opaque_with(colour))
            return false;
        return !(target.clip && target.clip->shape) && keeps_pattern() &&
               !bgpic_sprites_in_rect(target, seen(box.body));
    }

    // A pattern is laid out over the part that is seen, so cutting the box must not shift it.
    bool keeps_pattern() const {
        // A gradient depends on the whole body, so no cut is allowed. A texture depends on the top
        // left corner: a box that runs out on the right may be cut, one that starts left of the
        // area may not.
        if (style.fill_style == FILLGRADIENT)
            return area.contains(box.body);
        return style.fill_style != FILLTEXTURE || (box.body.x >= area.x && box.body.y >= area.y);
    }

    vqError paint_bitmap(vqBitmap& bitmap) const {
        if (style.has_shadow())
            gfx_rect_fill(&bitmap, seen(box.shadow), colour_rgb(style.shadow_colour));
        if (style.has_edge())
            gfx_rect_fill(&bitmap, seen(box.edge), colour_rgb(style.edge_colour));
        if (style.has_pattern())
            return draw_pattern(bitmap, seen(box.body), style);
        for_each_seen_piece(box.body, Corners::Once, [&](vqRect piece) {
            // Tinting builds on what is there, so a pixel painted twice would come out too strong.
            // This is why the pieces are asked for with Corners::Once.
            if (colour_is_opaque(colour))
                gfx_rect_fill(&bitmap, piece, colour);
            else
                image_tint_rect(bitmap, piece, colour_rgb(colour), colour_opacity(colour));
        });
        return VQ_OK;
    }

    // A pattern has nothing to give to a plane that is selected by itself.
    void paint_plane(bool with_bitmap, auto fill) const {
        fill(seen(box.shadow));
        if (with_bitmap || !style.has_pattern())
            for_each_seen_piece(box.edge, Corners::Twice, fill);
    }

    vqError paint_output(const vqPicture& output) const {
        const bool with_bitmap = output.bitmap != nullptr;
        // The bitmap comes first because it is the step that can fail, and a failure then leaves
        // the mask and the alpha channel untouched. Planes that are null are skipped.
        if (with_bitmap)
            VQ_TRY(paint_bitmap(*output.bitmap));
        if (output.mask)
            paint_plane(with_bitmap, [&](vqRect rect) {
                pix_mask_fill(*output.mask, rect, draw_mask_mode(output));
            });
        if (output.alpha)
            paint_plane(with_bitmap, [&](vqRect rect) {
                pix_plane_fill(*output.alpha, rect, draw_alpha_value(output));
            });
        return VQ_OK;
    }

    // There is no texture here, and so nothing that could fail.
    void paint_display(vqDisplay& display) const {
        const vqRect changed = seen(box.body);
        if (changed.empty())
            return;
        const auto into_window = [&] {
            // draw_on_display has painted the buffer by the time this runs, so a pattern is copied
            // from there, while a plain colour is filled straight into the window.
            if (style.has_pattern())
                gfx_refresh_display_rect(*display.buffer, display, blit_in_place(changed),
                                         vqRefresh::Unscaled);
            else
                for_each_seen_piece(box.body, Corners::Once, [&](vqRect piece) {
                    display_fill_rgb(display, piece, colour);
                });
        };
        draw_on_display(
            display, changed, [&](vqBitmap& bitmap) { std::ignore = paint_bitmap(bitmap); },
            into_window);
    }
};

// The colour replaces what is there, its transparency included.
void draw_rect_planes(const vqPicture& picture, vqRect rect, uint32_t colour) {
    gfx_rect_fill(picture.bitmap.get(), rect, colour_rgb(colour));
    // paint_part gives a canvas either an alpha channel or a mask, which is why the mask is
    // followed without a test of its own.
    if (picture.alpha)
        pix_plane_fill(*picture.alpha, rect, colour_opacity(colour));
    else
        pix_mask_fill(*picture.mask, rect, MASKVISIBLE);
}

vqError paint_canvas(const vqPicture& picture, const Box& box, const vqShapeRequest& shape) {
    const vqDrawStyle& style = shape.style;
    draw_rect_planes(picture, box.shadow, style.shadow_colour);
    if (style.has_edge())
        draw_rect_planes(picture, box.edge, style.edge_colour);
    for_each_piece(box.body, style, Corners::Once,
                   [&](vqRect piece) { draw_rect_planes(picture, piece, shape.colour); });
    // The pieces have already set the mask or the alpha channel, so the pattern needs to supply
    // only the colours.
    return style.has_pattern() ? draw_pattern(*picture.bitmap, box.body, style) : VQ_OK;
}

vqError draw_on_canvas(const vqShapeDrawing& drawing) {
    const vqShapeRequest& shape = drawing.shape;
    const int32_t edge = shape.style.edge();
    const vqShadowLayout shadow = shape.style.shadow();
    const vqPoint before = shadow.drawing + vqPoint{edge, edge};
    const vqPoint after = shadow.shadow + vqPoint{edge, edge};
    // Added in 64 bits and saturated, so that a huge box cannot wrap round. For 100x50 with an
    // edge of 2, drawing at {0, 0} and shadow at {5, 5}, before is {2, 2}, after is {7, 7} and the
    // canvas is 109x59.
    const vqSize size = {saturate_to_int32(int64_t{shape.given.width} + before.x + after.x),
                         saturate_to_int32(int64_t{shape.given.height} + before.y + after.y)};

    const vqCanvasPlan plan = {.area = rect_at(shape.given.origin() - before, size),
                               .margins = {before.x, before.y, after.x, after.y},
                               .translucent = !shape.style.is_opaque_with(shape.colour)};
    return draw_deliver(drawing, plan, [&](const vqDrawCanvas& canvas) {
        const vqRect body = canvas.locate(rect_at(before, shape.given.size()));
        return paint_canvas(canvas.picture, Box(body, shape.style), shape);
    });
}

} // namespace

bool draw_box_is_plain(const vqShapeDrawing& drawing) {
    // The painting here knows only upright rectangles and frames one pixel thick, so anything
    // round, transformed, anti-aliased or thicker must be turned away by this test.
    const vqDrawStyle& style = drawing.shape.style;
    return drawing.type == vqObjectType::Box && drawing.shape.round_level == 0 &&
           drawing.transform.matrix.is_identity() && !style.antialiased() &&
           (style.filled() || style.outline_thickness == 1);
}

vqError draw_box_fast(const vqShapeDrawing& drawing) {
    if (!drawing.is_immediate())
        return draw_on_canvas(drawing);
    const vqShapeRequest& shape = drawing.shape;
    // The anchor is taken off here because this road does not pass through draw_deliver, where
    // whole_canvas does it for immediate drawing.
    const DirectBox direct = {Box(shape.given.moved_by(-drawing.anchor_offset()), shape.style),
                              gfx_output_area(), shape.style, shape.colour};
    vqDisplay& display = *current_output.display;
    if (!direct.is_possible(display))
        return draw_on_canvas(drawing);
    if (display.output_kind != vqObjectType::Display)
        return direct.paint_output(display.output);
    direct.paint_display(display);
    return VQ_OK;
}
