// How a display changes its size, its scaling, its style and its picture.
//
// Auto scaling draws at the picture's size and scales the finished frame on its way to the window.
// Layer scaling scales the picture and every layer, and draws at the window's size.
#pragma once

#include <memory>
#include <utility>

#include "display/display.h"
#include "display/scene.h"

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

// What a resize gives the display and its picture, or what it took from them. Exchanging it with
// theirs cannot fail, and exchanging it again puts theirs back.
struct vqResized {
    std::pair<vqImageSet, vqImageSet> sets; // script, current
    vqPoint position;
    vqSize size;
    double scale_x = 1;
    double scale_y = 1;
    std::shared_ptr<vqBitmap> buffer;
    std::shared_ptr<vqBitmap> composite;
    std::shared_ptr<vqBitmap> front_buffer;
    vqPicture scaled_shape;
    vqLayerDisplays layers; // of the shown picture
    vqTextCursor cursor;    // the display's, or the one that a selection has put aside

    // What the display has now, which an exchange leaves as it is.
    static vqResized of(const vqDisplay& display);
    void swap(vqDisplay& display) noexcept;
};

// display_resize, giving back what it took, for a caller that puts it back when what follows fails.
// That leaves out the window, so the request is to be `quiet`.
vqResult<vqResized> display_resize_undoable(vqDisplay& display, const vqResize& request);

// Makes the display's buffers for its picture, and applies its scale size.
vqError display_load_bgpic(vqDisplay& display);

// Applies the option table at `table` to the display.
vqError display_reconfigure(vqState* L, int table, vqDisplay& display);

// Switches the display to another picture, or starts afresh with the same. A coordinate may be
// KEEPPOSITION or POSITION_NOT_GIVEN. A transition, which paints the window itself, passes false
// for `refresh`.
vqError display_switch_bgpic(vqDisplay& display, vqBGPic& bgpic, vqPoint position, bool refresh);
