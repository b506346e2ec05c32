/*
 * Turns a block's runs into one picture, in two stages. text_arrange_runs moves the runs to the
 * block's own origin, measures the area and aligns the lines; EdgeDraw then makes a picture of
 * that area and draws the runs in text order, later ones over earlier ones. A run is drawn on a
 * sheet of its own as a mask, as coloured pixels or as coverage, and from there its shadow, edge
 * and face go onto the picture, back to front. Whether the picture has an alpha plane or a mask is
 * settled once for the whole block.
 */
#include "scene/text/raster.h"

#include "base/memory.h"
#include "display/blit/blit.h"
#include "kernels/blend.h"
#include "kernels/blit.h"

namespace {

// One column past the last ink, in 64 bits so that a position near the limit cannot overflow. A
// run at 10 with max_x 4 ends at 15.
int64_t ink_right(const vqTextRun& run) { return int64_t{run.position.x} + run.extent.max_x + 1; }

// How far the ink begins left of the pen.
int32_t overhang(const vqTextRun& run) { return -std::min(run.extent.min_x, 0); }

// Lines are aligned by the ink of their last run, against the widest ink of the block.
void align_lines(std::vector<vqTextRun>& runs, int32_t align) {
    if (align != POSITION_CENTER && align != POSITION_RIGHT)
        return;
    int64_t widest = 0;
    for (const vqTextRun& run : runs)
        widest = std::max(widest, ink_right(run));

    std::optional<int32_t> line;
    int32_t shift = 0;
    // From the end, the first run met with a new y is the last of its line, and its shift serves
    // the whole line; a line's runs must therefore be neighbours. With the widest ink at 100 and a
    // line ending at 60, the shift is 40 for right and 20 for centre.
    for (vqTextRun& run : std::views::reverse(runs)) {
        if (std::exchange(line, run.position.y) != run.position.y)
            shift =
                saturate_to_int32((widest - ink_right(run)) / (align == POSITION_CENTER ? 2 : 1));
        run.position.x += shift;
    }
}

vqRect survey(const std::vector<vqTextRun>& runs, const vqLayoutRules& rules) {
    int64_t left = 0, right = 0;
    int32_t above = 0, below = 0, lowest_line = 0;
    for (const vqTextRun& run : runs) {
        const vqMargins& pads = run.extent.pads;
        left = std::min(left, int64_t{run.position.x} - overhang(run) - pads.left);
        right = std::max(right, int64_t{run.position.x} + run.extent.advance + pads.right);
        above = std::max(above, pads.top);
        below = std::max(below, pads.bottom);
        lowest_line = std::max(lowest_line, run.position.y);
    }
    if (rules.wrap_width > 0)
        right = std::min<int64_t>(right, rules.wrap_width);
    // Two lines at 0 and 12 with a font 10 high and pads of 2 and 3 give 12 + 10 + 1 + 2 + 3 = 28
    // rows, beginning at -2. The extra row matches the one in sheet_size.
    const int64_t height = int64_t{lowest_line} + rules.style.font->height + 1 + above + below;
    return {saturate_to_int32(left), -above, std::max(saturate_to_int32(right - left), 1),
            saturate_to_int32(height)};
}

bool needs_alpha(const vqTextRun& run) {
    const vqTextStyle& style = run.style;
    return style.has(TEXT_ANTIALIAS) || !colour_is_opaque(style.colour) ||
           (style.has(TEXT_SHADOW) && !colour_is_opaque(style.shadow_colour)) ||
           (style.has(TEXT_EDGE) && !colour_is_opaque(style.edge_colour));
}

// A run is first drawn by itself, on a sheet with room for its overhang at the left.

vqSize sheet_size(const vqTextRun& run) {
    // With an advance of 20 and ink from -3, the sheet is 23 wide and the pen stands in column 3.
    // EdgeDraw takes the overhang off again when it places the sheet.
    return {std::max(run.extent.advance + overhang(run), 1), run.style.font->height + 1};
}

void draw_glyphs(const vqTextRun& run, vqPictureView sheet) {
    font_render_text(*run.style.font, sheet, {overhang(run), 0}, run.text, run.style.flags);
}

// Empty unless the run is underlined.
vqRect underline(const vqTextRun& run) {
    const vqFont& font = *run.style.font;
    const int32_t descent = font.height - font.baseline;
    const int32_t thickness = std::max(descent / 3, 1);
    return {overhang(run), font.baseline + (descent == 0 ? 0 : thickness),
            run.style.has(TEXT_UNDERLINED) ? run.extent.width : 0, thickness};
}

// Calls `copy` with the areas that move a sheet to `to`, leaning as a bitmap font's italics do.
void copy_leaning(const vqTextRun& run, vqPoint to, auto copy) {
    const vqSize size = sheet_size(run);
    const vqFont& font = *run.style.font;
    if (!run.style.has(TEXT_ITALIC))
        return copy(blit_whole(size, to));
    // A row moves one pixel for every two rows of distance from the baseline, to the right above
    // it and to the left below. With the baseline at 12, row 0 moves 5 to the right, row 11 stays
    // and row 12 moves 1 to the left.
    for (int32_t y = 0; y < size.height; ++y)
        copy(vqBlitArea{{0, y}, to + vqPoint{(font.baseline - 1 - y) >> 1, y}, {size.width, 1}});
}

vqPoint shadow_offset(const vqTextStyle& style) {
    const vqShadowLayout layout = style.shadow();
    return layout.shadow - layout.drawing;
}

vqSize grown_by(vqSize size, int32_t edge) {
    return {size.width + 2 * edge, size.height + 2 * edge};
}

// Plain text.

vqMask plain_shape(const vqTextRun& run) {
    vqMask shape(sheet_size(run));
    draw_glyphs(run, {.mask = shape});
    if (!run.style.font->is_scalable() && run.style.has(TEXT_BOLD | TEXT_ITALIC)) {
        const vqMask upright = std::exchange(shape, vqMask(shape.size()));
        // Bold is a second copy one pixel to the right, leaning like the first.
        for (int32_t smear = 0; smear <= run.style.has(TEXT_BOLD); ++smear)
            copy_leaning(run, {smear, 0},
                         [&](vqBlitArea area) { pix_combine_masks(upright, shape, area, MASKOR); });
    }
    // Comes last, so the underline is neither smeared nor slanted.
    pix_mask_fill(shape, underline(run), MASKVISIBLE);
    return shape;
}

// The shape at every offset of a square that reaches `edge` pixels each way.
vqMask spread(const vqMask& shape, int32_t edge) {
    // Widening first and then heightening gives the whole square in 2 * (2 * edge + 1) passes: 10
    // instead of 25 for an edge of 2.
    vqMask wide(grown_by(shape.size(), edge));
    for (int32_t x = 0; x <= 2 * edge; ++x)
        pix_combine_masks(shape, wide, blit_whole(shape.size(), {x, 0}), MASKOR);
    vqMask outline(wide.size());
    for (int32_t y = 0; y <= 2 * edge; ++y)
        pix_combine_masks(wide, outline, blit_whole(wide.size(), {0, y}), MASKOR);
    return outline;
}

// With an alpha plane the colour's opacity is written; with a mask the shape is joined to what is
// visible already.
void make_visible(const vqPicture& picture, const vqMask& shape, vqBlitArea area, uint32_t colour) {
    if (picture.alpha)
        pix_mask_to_plane(shape, *picture.alpha, area, colour_opacity(colour));
    else
        pix_combine_masks(shape, *picture.mask, area, MASKOR);
}

void text_stamp_template(const vqPicture& picture, const vqMask& shape, vqPoint at,
                         uint32_t colour) {
    const vqBlitArea area = blit_whole(shape.size(), at);
    pix_template(shape, *picture.bitmap, area, colour_rgb(colour));
    make_visible(picture, shape, area, colour);
}

void draw_plain_run(const vqPicture& picture, const vqTextRun& run, vqPoint at) {
    const vqTextStyle& style = run.style;
    const vqMask shape = plain_shape(run);
    if (style.has(TEXT_EDGE)) {
        const vqMask outline = spread(shape, style.edge_size);
        const vqPoint corner = at - vqPoint{style.edge_size, style.edge_size};
        // The parts go on from the back: shadow, edge, face. With an edge the shadow is cast by
        // the outline, not by the bare letters.
        if (style.has(TEXT_SHADOW))
            text_stamp_template(picture, outline, corner + shadow_offset(style),
                                style.shadow_colour);
        text_stamp_template(picture, outline, corner, style.edge_colour);
    } else if (style.has(TEXT_SHADOW)) {
        text_stamp_template(picture, shape, at + shadow_offset(style), style.shadow_colour);
    }
    text_stamp_template(picture, shape, at, style.colour);
}

// A colour font has neither bold, shadow nor edge.
void draw_coloured_run(const vqPicture& picture, const vqTextRun& run, vqPoint at) {
    vqBitmap colours(sheet_size(run), picture.bitmap->format());
    vqMask shape(colours.size());
    draw_glyphs(run, {colours, shape});
    pix_fill_rect(colours, underline(run), colour_rgb(run.style.colour));
    pix_mask_fill(shape, underline(run), MASKVISIBLE);
    // One area serves pixels and mask, so they lean together. The style's colour gives the
    // underline and the opacity of the whole.
    copy_leaning(run, at, [&](vqBlitArea area) {
        pix_blit_mask(colours, shape, *picture.bitmap, area);
        make_visible(picture, shape, area, run.style.colour);
    });
}

// Anti-aliased text.

// The coverage summed over a square that reaches `edge` pixels each way. A pixel is opaque once the
// square holds as much as one of its sides fully covered.
vqAlpha spread(const vqAlpha& coverage, int32_t edge) {
    const int32_t side = 2 * edge + 1;
    const vqSize size = coverage.size();
    vqAlpha outline(grown_by(size, edge));
    const int32_t width = outline.size().width;

    // The sums of the square's columns, with a square's worth of empty ones before them.
    std::vector<int32_t> columns = mem_alloc<int32_t>(int64_t{side} + width);
    // Once row y is added and row y - side taken away, columns[side + x] holds column x summed
    // over the last `side` rows. Rows outside the coverage count as empty, so the window can run
    // in from above and out below.
    const auto add_row = [&](int32_t y, int32_t sign) {
        if (y < 0 || y >= size.height)
            return;
        const uint8_t* row = coverage.view().row(y);
        for (int32_t x = 0; x < size.width; ++x)
            columns[side + x] += sign * row[x];
    };
    for (int32_t y = 0; y < outline.size().height; ++y) {
        add_row(y, 1);
        add_row(y - side, -1);
        uint8_t* row = outline.view().row(y);
        for (int32_t x = 0, sum = 0; x < width; ++x) {
            // The window takes in one column and lets go of the one `side` before it, which the
            // empty entries supply at the start. With an edge of 1 a single pixel of 255 gives 255
            // / 3 = 85, and three of them in the window give 255.
            sum += columns[side + x] - columns[x];
            row[x] = sum >= 255 * side ? 255 : sum / side;
        }
    }
    return outline;
}

// The ways in which coverage, at its place, can change a picture and its alpha plane.
struct Painter {
    // Holds references, so picture and coverage must outlive it, and needs a picture with an alpha
    // plane.
    const vqPicture& picture;
    const vqAlpha& coverage;
    vqPoint at;

    vqBlitArea area() const { return blit_whole(coverage.size(), at); }

    void paint(uint32_t colour, vqPaintMode mode, uint8_t level = 255) const {
        pix_alpha_channel_blit(coverage, *picture.bitmap, area(),
                               {.colour = colour_rgb(colour),
                                .mode = mode,
                                .target_alpha = *picture.alpha,
                                .level = level});
    }

    // In place of what is there.
    void replace(uint32_t colour) const {
        paint(colour, vqPaintMode::Stencil);
        pix_combine_planes(coverage, *picture.alpha, area(), vqPlaneMode::Scaled,
                           colour_opacity(colour));
    }

    void lay_over(uint32_t colour) const {
        paint(colour, vqPaintMode::BlendIntoAlpha, colour_opacity(colour));
    }

    void cut_out() const {
        pix_combine_planes(coverage, *picture.alpha, area(), vqPlaneMode::Inverse);
    }
};

void draw_smooth_edge(const Painter& text, const vqTextStyle& style) {
    const vqAlpha outline = spread(text.coverage, style.edge_size);
    const Painter edge{text.picture, outline, text.at - vqPoint{style.edge_size, style.edge_size}};
    if (!style.has(TEXT_SHADOW))
        return edge.replace(style.edge_colour);
    // The shadow goes down first, so the edge has to blend with it rather than replace it.
    Painter{text.picture, outline, edge.at + shadow_offset(style)}.replace(style.shadow_colour);
    edge.lay_over(style.edge_colour);
}

void draw_smooth_run(const vqPicture& picture, const vqTextRun& run, vqPoint at) {
    const vqTextStyle& style = run.style;
    vqAlpha coverage(sheet_size(run));
    draw_glyphs(run, {.alpha = coverage});
    pix_plane_fill(coverage, underline(run), 255);
    const Painter text{picture, coverage, at};

    if (style.has(TEXT_EDGE)) {
        draw_smooth_edge(text, style);
        // Nothing can show through here, so blending the colours is enough.
        if (colour_is_opaque(style.colour) && colour_is_opaque(style.edge_colour))
            return text.paint(style.colour, vqPaintMode::Blend);
        // Otherwise the edge would show through a translucent face. The letters are cut out first,
        // and a fully transparent face leaves them hollow.
        text.cut_out();
        if (colour_opacity(style.colour) != 0)
            text.lay_over(style.colour);
    } else if (style.has(TEXT_SHADOW)) {
        Painter{picture, coverage, at + shadow_offset(style)}.replace(style.shadow_colour);
        text.lay_over(colour_rgb(style.colour));
    } else {
        text.replace(style.colour);
    }
}

} // namespace

vqTextBlock text_arrange_runs(std::vector<vqTextRun> runs, const vqLayoutRules& rules) {
    const bool one_line = runs.empty() || runs.back().position.y == 0;
    // A single line is moved to the start of its picture and its place handed back: with start_x
    // 50, a run at 50 goes to 0 and first_line_x is 50. With more lines the runs stay and
    // first_line_x is 0, as the indent is part of the picture.
    const int32_t first_line_x = one_line ? rules.start_x : 0;
    if (runs.empty())
        return {{}, {0, 0, 1, rules.style.font->height}, first_line_x};

    for (vqTextRun& run : runs)
        run.position.x -= first_line_x;
    // Measured before the shifts, so the area does not depend on the alignment.
    const vqRect area = survey(runs, rules);
    align_lines(runs, rules.align);
    return {std::move(runs), area, first_line_x};
}

vqPicture EdgeDraw(const vqTextBlock& block) {
    const vqSize size = block.area.size();
    vqPicture picture{gfx_bitmap_new(size)};
    // One such run gives the whole block an alpha plane, which draw_smooth_run needs and the other
    // two handle through make_visible.
    if (std::ranges::any_of(block.runs, needs_alpha))
        picture.alpha = gfx_chunky_new(size);
    else
        picture.mask = gfx_mask_new(size);

    for (const vqTextRun& run : block.runs) {
        // From the block to the picture: with x 0, an overhang of 3 and a left pad of 2, the area
        // begins at -5 and the sheet goes to column 2.
        const vqPoint at = run.position - vqPoint{overhang(run), 0} - block.area.origin();
        if (run.style.font->is_coloured())
            draw_coloured_run(picture, run, at);
        else if (run.style.has(TEXT_ANTIALIAS))
            draw_smooth_run(picture, run, at);
        else
            draw_plain_run(picture, run, at);
    }
    return picture;
}
