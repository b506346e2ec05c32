// Where drawing goes when it does not go to the display.
//
// A Select command sends it into an object's bitmap, mask or alpha plane, or into the layers of a
// background picture. Double buffering sends it into a back buffer that Flip shows; a selection
// suspends that until it ends.
#pragma once

#include "display/display.h"
#include "image/bgpic.h"

enum vqSelectMode : int32_t { SELMODE_NORMAL = 0, SELMODE_COMBO = 1, SELMODE_LAYERS = 2 };

// `kind` is Brush (the bitmap), Mask or AlphaChannel. An anim's `frame` counts from 1.
vqError select_output_target(vqObjectType type, vqObjectId id, vqObjectType kind, int32_t frame,
                             int32_t mode);

// Every drawing command calls this first. At the first drawing into a selected object it protects
// the layers that show the object and makes a missing plane; otherwise it does nothing.
vqError select_target_check();

// Whether the object is the current display's output.
bool output_is_object(vqObjectType type, vqObjectId id);

// The error of a command that draws to the display itself: double buffering is refused too.
vqError output_check_nothing_selected();

// A record with a size and no images, to be the output target in place of something else.
std::shared_ptr<vqBGPic> bgpic_target_init(vqObjectId id, vqSelection selection, vqSize size);

// Sends drawing to the display itself or, with double buffering on, to its back buffer.
void output_to_display(vqDisplay& display);

// Leaves double buffering; the back buffer becomes the display's picture.
vqError dblbuf_end(vqDisplay& display);
