// How a background picture becomes a display's picture and follows the display's scaling.
#pragma once

#include "display/options.h"
#include "image/bgpic.h"

// The scene on either side of a switch, at the new picture's current size.
struct vqSceneChange {
    std::shared_ptr<vqBitmap> before;
    std::shared_ptr<vqBitmap> after;
};

// Switches the current display to the picture.
vqError bgpic_display(vqObjectId id, vqPoint position);

// The same for a transition: the window goes on showing the old scene.
vqResult<vqSceneChange> bgpic_display_for_transition(vqObjectId id, vqPoint position);

// Layer scaling: brings the current set and the layers to the display's scale size.
vqError bgpic_scale_to_display(vqDisplay& display, vqBGPic& bgpic, bool reallocate_buffers);

// The display's buffer that holds the picture with everything on it, brought up to date.
std::shared_ptr<vqBitmap> bgpic_composite_bitmap(vqDisplay& display, const vqBGPic& bgpic);
