// How a background picture becomes a display's picture and follows the display's scaling.
#pragma once

#include "image/bgpic.h"

// As a coordinate of a display: stay if the size stays, else go to the centre.
constexpr int32_t POSITION_NOT_GIVEN = 99999;

// The "x" and "y" of a table at `index`, when that is the last argument; POSITION_NOT_GIVEN for
// what is missing.
vqPoint bgpic_parse_xy_options(vqState* L, int index);

// The scene on either side of a switch, at the new picture's current size.
struct vqSceneChange {
    std::shared_ptr<vqBitmap> before;
    std::shared_ptr<vqBitmap> after;
};

// Switches the current display to the picture.
vqError bgpic_display(vqObjectId id, vqPoint position);

// The same for a transition: the window goes on showing the old scene.
vqResult<vqSceneChange> bgpic_display_for_transition(vqObjectId id, vqPoint position);

// Gives the script and current sets a new size, in which a side may be KEEPASPRAT.
vqError bgpic_scale(vqBGPic& bgpic, vqSize size, bool smooth);

// Layer scaling: brings the current set and the layers to the display's scale size.
vqError bgpic_scale_to_display(vqDisplay& display, vqBGPic& bgpic, bool reallocate_buffers);

// Undoes that, and with `reload` refills the display's buffers.
void bgpic_reset_bitmaps(vqDisplay& display, vqBGPic& bgpic, bool reload);

// Applies the display's scale mode to a picture that it is about to show: sets the scale factors
// and, under auto scaling, the display's scaled mask and alpha plane.
vqError bgpic_apply_display_scale(vqDisplay& display, vqBGPic& bgpic);

void bgpic_fill_display_buffers(vqDisplay& display, const vqBGPic& bgpic, bool reallocate);

// The display's buffer that holds the picture with everything on it, brought up to date.
std::shared_ptr<vqBitmap> bgpic_composite_bitmap(vqDisplay& display, const vqBGPic& bgpic);

// A bitmap in the script's coordinates that holds `area` of the picture with its layers. It may be
// the composite buffer, so it is to be read at once.
std::shared_ptr<vqBitmap> bgpic_render_layers(const vqBGPic& bgpic, vqRect area);
