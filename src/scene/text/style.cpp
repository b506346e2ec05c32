/*
 * Builds the process's style when it is first asked for, brings its sizes and direction into
 * range, and measures a line as the extent of its glyphs plus the room that bold, slant, edge and
 * shadow add.
 */
#include "scene/text/style.h"

#include <optional>

namespace {

std::optional<vqTextStyle> style;

} // namespace

vqTextStyle& text_get_style() {
    if (!style)
        style.emplace();
    return *style;
}

void text_reset_style() { style.reset(); }

void text_clamp_style(vqTextStyle& style) {
    style.shadow_size = form_clamp_size(style.shadow_size);
    style.edge_size = form_clamp_size(style.edge_size);
    style.shadow_direction = form_clamp_direction(style.shadow_direction);
}

vqTextExtent text_measure(std::string_view text, const vqTextStyle& style,
                          vqMeasuredPrefix* prefix) {
    const vqFont& font = *style.font;
    vqTextExtent extent{font_measure_text(font, text, style.flags, prefix)};
    if (!font.is_scalable() && style.has(TEXT_BOLD) && !style.has(TEXT_ANTIALIAS))
        ++extent.max_x;
    if (!font.is_scalable() && style.has(TEXT_ITALIC)) {
        // The slant turns on the baseline: with height 16 and baseline 12 the ink reaches 6 pixels
        // further right above it and 2 further left below it.
        extent.max_x += font.baseline / 2;
        extent.min_x -= (font.height - font.baseline) / 2;
    }
    // max_x is the last column with ink, so ink that ends in column 20 needs 21 even if the pen
    // travels less.
    extent.advance = std::max(extent.width, extent.max_x + 1);

    const int32_t edge = style.edge();
    const vqShadowLayout layout = style.shadow();
    extent.pads = {edge + layout.drawing.x, edge + layout.drawing.y, edge + layout.shadow.x,
                   edge + layout.shadow.y};
    return extent;
}

vqError text_check_cursor(vqPoint position) {
    const auto [x, y] = position;
    const bool special = x == POSITION_LEFT || x == POSITION_CENTER || x == POSITION_RIGHT ||
                         y == POSITION_TOP || y == POSITION_CENTER || y == POSITION_BOTTOM;
    return special ? ERR_POSITION_CONSTANT : VQ_OK;
}

int text_font_attribute(vqState* L, vqAttribute attribute) {
    return font_attribute(L, *text_get_style().font, attribute);
}
