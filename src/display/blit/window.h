// Drawing straight into a display's window, past its buffers.
//
// Coordinates are those of the window's inside. Everything is clipped to it, and nothing is drawn
// unless the display is open.
#pragma once

#include <cstdint>

#include "display/bitmap/bitmap.h"

struct vqDisplay;

enum class vqRefresh {
    Unscaled,
    // When the display has a scale size, and it is not the source's size, the whole source is
    // stretched over the window in place of the area.
    Scaled,
};

// Shows an area of a buffer.
void gfx_refresh_display_rect(const vqBitmap& source, vqDisplay& display, vqBlitArea area,
                              vqRefresh refresh);

void display_write_pixel(vqDisplay& display, vqPoint point, uint32_t colour);
void display_fill_rgb(vqDisplay& display, vqRect rect, uint32_t colour);
void display_draw_line(vqDisplay& display, vqPoint from, vqPoint to, uint32_t colour);
