#include "display/blit/window.h"

#include <algorithm>

#include "display/blit/primitives.h"
#include "display/display.h"

namespace {

// The window's contents, with `area` marked for presenting; null unless the display is open.
vqBitmap* window_for_change(vqDisplay& display, vqRect area) {
    return display.is_open() ? display.window.contents.change(area) : nullptr;
}

} // namespace

void gfx_refresh_display_rect(const vqBitmap& source, vqDisplay& display, vqBlitArea area,
                              vqRefresh refresh) {
    if (refresh == vqRefresh::Scaled && display.is_open() && !display.scale_size.empty() &&
        display.scale_size != source.size())
        display_show_scaled(display, source);
    else if (vqBitmap* window = window_for_change(display, area.target()))
        gfx_blt_bitmap(source, window, area);
}

void display_write_pixel(vqDisplay& display, vqPoint point, uint32_t colour) {
    gfx_write_pixel(window_for_change(display, rect_at(point, {1, 1})), point, colour);
}

void display_fill_rgb(vqDisplay& display, vqRect rect, uint32_t colour) {
    if (vqBitmap* window = window_for_change(display, rect))
        gfx_rect_fill(window, rect, colour);
}

void display_draw_line(vqDisplay& display, vqPoint from, vqPoint to, uint32_t colour) {
    // Far ends are brought in first, so that the box around the line stays within 32 bits.
    const auto pixel_near = [](vqPoint point) {
        return vqRect{std::clamp(point.x, 0, MAX_BITMAP_SIDE),
                      std::clamp(point.y, 0, MAX_BITMAP_SIDE), 1, 1};
    };
    if (vqBitmap* window = window_for_change(display, rect_unite(pixel_near(from), pixel_near(to))))
        gfx_draw_line(*window, from, to, colour);
}
