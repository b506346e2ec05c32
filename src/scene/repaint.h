// The calls from displays and pictures back into the scene.
//
// Nothing under a layer or a sprite is patched in place. A rectangle that changed is painted again
// from the bottom up (background, layers, sprites) into the composite buffer, and shown from there.
#pragma once

#include <vector>

#include "base/error.h"
#include "base/geometry.h"
#include "display/display.h"
#include "display/scene.h"

class vqBitmap;
struct vqBGPic;
struct vqClipRegion;
struct vqDisplay;

// Repaints what the current display, or the given one, shows of `area`, at once.
void layers_redraw_clipped(vqRect area);
void layers_redraw_clipped(vqDisplay& display, vqRect area);

// The same or, while a picture is selected in layer mode, when that selection ends.
void layers_refresh_rect(vqRect area);

// Repaints the rectangles, those that overlap as one, and empties the list.
void damage_list_flush(vqDamageList& damage);

// The same or, while a picture is selected in layer mode, when that selection ends.
void layers_refresh_rects(vqDamageList damage);

// Renders every layer of the picture again at the display's scale.
vqError layers_rescale_all(vqDisplay& display, vqBGPic& bgpic);

// Drops those renderings.
void layers_unscale_all(vqBGPic& bgpic);

// Frees every layer of the picture with its button. Nothing is repainted or collected.
void layers_free_all(vqBGPic& bgpic);

// Frees whatever the script freed while a layer still showed it, if that layer has gone.
void objects_collect_garbage();
