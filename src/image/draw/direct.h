// Painting straight into the output, with no picture in between: the road of pixels, thin lines
// and plain boxes.
#pragma once

#include "display/blit/blit.h"
#include "display/blit/window.h"
#include "display/display.h"

// Paints `area` of a display without layers. `into_bitmap` is given each buffer that has to show
// the drawing; `into_window` is called unless the window is made by scaling one of them.
void draw_on_display(vqDisplay& display, vqRect area, auto into_bitmap, auto into_window) {
    into_bitmap(*display.buffer);
    if (!display.auto_scaling())
        return into_window();
    into_bitmap(*display.composite);
    gfx_refresh_display_rect(*display.composite, display, blit_in_place(area), vqRefresh::Scaled);
}

// What drawing writes into the planes of a selected object. The script's settings count only for a
// plane that is selected without its bitmap.

inline vqMaskMode draw_mask_mode(const vqPicture& output) {
    return output.bitmap ? MASKVISIBLE : gfx_plane_drawing.mask_mode;
}

inline bool draw_keeps_own_alpha(const vqPicture& output) {
    return output.bitmap || gfx_plane_drawing.alpha_intensity == VANILLACOPY;
}

inline uint8_t draw_alpha_value(const vqPicture& output, uint8_t own_alpha = 255) {
    return draw_keeps_own_alpha(output) ? own_alpha : gfx_plane_drawing.alpha_intensity;
}
