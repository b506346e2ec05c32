// Shapes that are painted through the coverage of their outlines: shadow, then edge, then fill.
#include "image/draw/coverage.h"
#include "image/draw/layout.h"
#include "image/draw/outline.h"
#include "kernels/blend.h"
#include "kernels/plot.h"

namespace {

// A colour, or the pattern in its place.
struct Ink {
    // Holds a transparency in its top byte, which painting splits off: 0x80FF0000 becomes colour
    // 0xFF0000 at level 127. The level counts for a pattern too.
    uint32_t colour;
    vqConstPixelView pattern;
};

// Every plane here has the size of the canvas's picture, and lies exactly over it.
class Painter {
public:
    // Keeps references to the canvas and the style, so a Painter must not outlive either.
    Painter(const vqDrawCanvas& canvas, const vqDrawStyle& style, vqStrokeMargin margin)
        : canvas_(canvas), picture_(canvas.picture), style_(style), margin_(margin) {}

    vqError paint(const vqShapeLayout& layout, uint32_t colour, const vqMatrix& matrix) const {
        std::shared_ptr<vqBitmap> pattern;
        if (style_.has_pattern()) {
            // As large as the picture, though just the fill's frame gets the pattern, so that one
            // position serves the coverage, the pattern and the picture alike.
            pattern = gfx_bitmap_new(picture_.size());
            VQ_TRY(draw_pattern(*pattern, frame_of(layout.fill), style_, matrix));
        }
        const vqShadowLayout shadow = style_.shadow();
        // The shadow is the edge's outline painted once more, moved from the drawing's place to
        // its own. For a north-west shadow of size 3 the drawing lies at {3, 3} and the shadow at
        // {0, 0}, which gives a shift of {-3, -3}.
        if (style_.has_shadow())
            put(coverage_of(layout.edge, shadow.shadow - shadow.drawing), {style_.shadow_colour});
        if (style_.has_edge())
            paint_edge(coverage_of(layout.edge));
        paint_fill(coverage_of(layout.fill), {colour, view_of(pattern)});
        return VQ_OK;
    }

private:
    // The canvas's corner was already moved out by the margin's shift in draw_shape. A frame
    // therefore keeps its origin and just grows, while coverage_of moves the points inward by that
    // shift, back to where they belong on the target.
    vqRect frame_of(const vqPlacedOutline& outline) const {
        return canvas_.locate(rect_at(outline.frame.origin(), margin_.grown(outline.frame.size())));
    }

    vqAlpha coverage_of(const vqPlacedOutline& outline, vqPoint shift = {}) const {
        const std::vector<vqPoint> points = draw_moved_points(outline.points, margin_.shift);
        return draw_coverage({style_.filled() ? vqFigure::Kind::Area : vqFigure::Kind::Outline,
                              points, frame_of(outline).moved_by(shift),
                              style_.filled() ? 1 : style_.outline_thickness, style_.antialiased()},
                             picture_.size());
    }

    // With smooth sides over a shadow, put would replace the shadow's alpha by the partial
    // coverage along the rim, so the edge is blended in there.
    void paint_edge(const vqAlpha& coverage) const {
        const Ink ink = {style_.edge_colour};
        if (style_.antialiased() && style_.has_shadow())
            blend(coverage, ink, vqPaintMode::BlendIntoAlpha);
        else
            put(coverage, ink);
    }

    void paint_fill(const vqAlpha& coverage, Ink ink) const {
        if (style_.antialiased() && style_.has_edge())
            paint_fill_over_edge(coverage, ink);
        else if (style_.antialiased() && style_.has_shadow()) // always opaque
            blend(coverage, {colour_rgb(ink.colour), ink.pattern}, vqPaintMode::BlendIntoAlpha);
        else
            put(coverage, ink);
    }

    // Where either is see-through, the fill is first cut out of the edge.
    void paint_fill_over_edge(const vqAlpha& coverage, Ink ink) const {
        if (colour_is_opaque(ink.colour) && colour_is_opaque(style_.edge_colour))
            return blend(coverage, ink, vqPaintMode::Blend);
        // The cut stays as a hole when the fill is invisible: a transparency of 255 gives opacity
        // 0, and the blend is skipped.
        pix_combine_planes(coverage, *picture_.alpha, whole(), vqPlaneMode::Inverse);
        if (colour_opacity(ink.colour) != 0)
            blend(coverage, ink, vqPaintMode::BlendIntoAlpha);
    }

    // Whatever is covered takes the ink's colour, and the coverage as its transparency.
    void put(const vqAlpha& coverage, Ink ink) const {
        pix_plot_mask({.target = picture_.view(),
                       .colour = colour_rgb(ink.colour),
                       .texture = ink.pattern,
                       .level = colour_opacity(ink.colour)},
                      coverage, {}, !style_.antialiased());
    }

    // Needs an alpha plane. The callers come here for antialiased styles alone, and draw_shape
    // asks for a translucent canvas whenever the style is antialiased.
    void blend(const vqAlpha& coverage, Ink ink, vqPaintMode mode) const {
        pix_alpha_channel_blit(coverage, *picture_.bitmap, whole(),
                               {colour_rgb(ink.colour), mode, ink.pattern, *picture_.alpha,
                                colour_opacity(ink.colour)});
    }

    vqBlitArea whole() const { return {{}, {}, picture_.size()}; }

    const vqDrawCanvas& canvas_;
    const vqPicture& picture_;
    const vqDrawStyle& style_;
    vqStrokeMargin margin_;
};

// The edge is left alone: it is part of the geometry, which the matrix scales.
vqDrawStyle scaled_style(const vqShapeDrawing& drawing) {
    // A copy, so the request keeps its unscaled sizes. It is sanitized after the scaling, because
    // the scaled sizes are the ones used from here on.
    vqDrawStyle style = drawing.shape.style;
    style.shadow_size = drawing.scaled(style.shadow_size);
    style.outline_thickness = drawing.scaled(style.outline_thickness);
    draw_style_sanitize(style);
    return style;
}

} // namespace

vqError draw_shape(const vqShapeDrawing& drawing) {
    const vqDrawStyle style = scaled_style(drawing);
    const int32_t thickness = style.filled() ? 1 : style.outline_thickness;
    // Checked before the margin is worked out from it. The matrix is the identity because the
    // thickness has been scaled already.
    VQ_TRY(draw_check_extent({thickness, thickness}, {}));
    const vqStrokeMargin margin(thickness, style.antialiased());
    const vqShapeLayout layout = VQ_TRY(draw_shape_geometry(drawing, style));

    const uint32_t colour = drawing.shape.colour;
    const vqCanvasPlan plan = {margin.around(layout.canvas), layout.margins(),
                               style.antialiased() || !style.is_opaque_with(colour)};
    // The callback borrows the layout, style and margin of this call, so it must not be kept after
    // draw_shape returns.
    return draw_deliver(drawing, plan, [&](const vqDrawCanvas& canvas) {
        return Painter(canvas, style, margin).paint(layout, colour, drawing.matrix());
    });
}
