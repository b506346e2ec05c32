// How a display changes its size, its scaling, its style and its picture.
//
// Auto scaling draws at the picture's size and scales the finished frame on its way to the window.
// Layer scaling scales the picture and every layer, and draws at the window's size.
#pragma once

#include "display/display.h"

struct vqState;

// The user has given the window this inner size.
vqError display_follow_window(vqDisplay& display, vqSize size);

// The same without touching the window: the scale size or, without scaling, the picture's size.
vqError display_take_size(vqDisplay& display, vqSize size);

struct vqResize {
    vqPoint position; // may be special
    vqSize size;
    bool smooth = false;
    bool quiet = false; // leave the window alone
};

// Gives the shown picture the size that the script asked for. The window follows, unless a scale
// size holds it.
vqError display_resize(vqDisplay& display, const vqResize& request);

// Makes the display's buffers for its picture, and applies its scale size.
vqError display_load_bgpic(vqDisplay& display);

// Applies the option table at `table` to the display.
vqError display_reconfigure(vqState* L, int table, vqDisplay& display);

// Switches the display to another picture, or starts afresh with the same. A coordinate may be
// KEEPPOSITION or POSITION_NOT_GIVEN. A transition, which paints the window itself, passes false
// for `refresh`.
vqError display_switch_bgpic(vqDisplay& display, vqBGPic& bgpic, vqPoint position, bool refresh);
