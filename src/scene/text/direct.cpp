/*
 * Draws simple text without building a layout. text_can_draw_directly answers first, and
 * text_draw_directly relies on its yes: it does not check again and knows nothing of tags, tab
 * stops or the right margin. Both take Print's place from the request's cursor and that of other
 * text from the given position.
 */
#include "scene/text/direct.h"

#include "base/text.h"
#include "display/blit/blit.h"

namespace {

bool is_plain(const vqTextRequest& request) {
    const vqTextStyle& style = request.style;
    // Brackets and tabs are left to the layout, even a bracket that would be printed as it stands.
    return style.flags != 0 && !style.has(~(TEXT_NORMAL | TEXT_ANTIALIAS)) &&
           colour_is_opaque(style.colour) && request.align == POSITION_LEFT && !request.breaks &&
           request.text.find_first_of("\t[]") == std::string::npos;
}

bool output_is_bare_bitmap() {
    const vqDisplay& display = *current_output.display;
    if (current_output.target->clip)
        return false;
    // The drawing writes to the brush's bitmap alone and would leave its transparency as it was.
    if (display.output_kind == vqObjectType::Brush)
        return !display.output.has_transparency();
    return display.output_kind == vqObjectType::Display && !display.layers_on;
}

bool needs_no_wrapping(const vqTextRequest& request, int64_t x) {
    const int32_t limit = request.cursor.right_margin;
    if (limit == 0)
        return true;
    const std::string& text = request.text;
    // Only text after a line feed counts: "a\n" is one line, "a\nb" several. With no line feed,
    // both searches end in npos.
    const bool several_lines = text.find_first_not_of('\n', text.find('\n')) != text.npos;
    // Text that would just reach the margin is left to the layout: at x 600 with the margin at
    // 640, a max_x of 39 passes and 40 does not.
    return !several_lines &&
           x + font_measure_text(*request.style.font, text, request.style.flags).max_x < limit;
}

} // namespace

bool text_can_draw_directly(const vqTextRequest& request, vqObjectType type,
                            const vqTransform& transform) {
    const bool prints = type == vqObjectType::Print;
    // Only a layout knows the width that a special position or an anchor needs.
    if (!prints && (gfx_is_special_x(request.given.x) || transform.anchor != vqAnchor{}))
        return false;
    return transform.matrix.is_identity() && output_is_bare_bitmap() && is_plain(request) &&
           needs_no_wrapping(request, prints ? request.cursor.x : request.given.x);
}

void text_draw_directly(const vqTextRequest& request, vqObjectType type) {
    vqDisplay& display = *current_output.display;
    const vqTextStyle& style = request.style;
    const vqFont& font = *style.font;
    const bool prints = type == vqObjectType::Print;
    const bool to_display = display.output_kind == vqObjectType::Display;
    vqBitmap& bitmap = to_display ? *display.buffer : *display.output.bitmap;
    const vqSize size = current_output.target->script.size;

    const std::vector<std::string_view> lines = text_split(request.text, '\n');
    const vqPoint start =
        prints ? vqPoint{request.cursor.x, request.cursor.y} : request.given.origin();
    vqPoint pen = {start.x,
                   gfx_resolve_y(start.y, saturate_to_int32(std::ssize(lines) * font.height))};
    const int32_t top = pen.y;
    vqRect drawn;
    for (const std::string_view& line : lines) {
        drawn = rect_unite(drawn, font_render_text(font, {bitmap.view().sub(rect_of(size))}, pen,
                                                   line, style.flags, style.colour));
        // The pen stays on the last line, where the cursor is to go on. Three lines of height 20
        // move it down by 40.
        if (&line != &lines.back())
            pen = {prints ? request.cursor.left_margin : start.x, pen.y + font.height};
    }
    if (prints) {
        display.cursor.x = pen.x + font_measure_text(font, lines.back(), style.flags).width;
        // Adds the distance moved, not the pen's own y, which gfx_resolve_y may have shifted.
        display.cursor.y += pen.y - top;
    }
    // Handing the buffer its own pixels shows them, scaled if need be and under the sprites.
    if (to_display)
        SafeBlt(bitmap, nullptr, blit_in_place(drawn), size, BLIT_TO_BUFFER);
}
