// The calls from displays and pictures back into the scene.
//
// Nothing under a layer or a sprite is patched in place. A rectangle that changed is painted again
// from the bottom up (background, layers, sprites) into the composite buffer, and shown from there.
#pragma once

#include <vector>

#include "base/error.h"
#include "base/geometry.h"

class vqBitmap;
struct vqBGPic;
struct vqClipRegion;
struct vqDisplay;

enum vqRedrawFlags : unsigned {
    REDRAW_ALL = 0,
    REDRAW_NO_SPRITES = 1,
    REDRAW_ONLY_SPRITES = 2,
    REDRAW_FROM_DISPLAY_BUFFER = 4, // the background, even of a picture that is not shown
    REDRAW_FROM_PICTURE = 8,        // the background, even of the shown picture
    REDRAW_UNSCALED = 16,           // in the script's coordinates, whatever the layer scaling
};

// Paints `area` of the picture and its scene into `target`, at the same place.
void layers_redraw_rect(vqDisplay& display, const vqBGPic& bgpic, vqBitmap& target, vqRect area,
                        unsigned flags = REDRAW_ALL);

// Repaints what the current display, or the given one, shows of `area`, at once.
void layers_redraw_clipped(vqRect area);
void layers_redraw_clipped(vqDisplay& display, vqRect area);

// The same or, while a picture is selected in layer mode, when that selection ends.
void layers_refresh_rect(vqRect area);

using vqDamageList = std::vector<vqRect>;

// Repaints the rectangles, those that overlap as one, and empties the list.
void damage_list_flush(vqDamageList& damage);

// The same or, while a picture is selected in layer mode, when that selection ends.
void layers_refresh_rects(vqDamageList damage);

vqError layers_enable(vqDisplay& display);

// Renders every layer of the picture again at the display's scale.
vqError layers_rescale_all(vqDisplay& display, vqBGPic& bgpic);

// Drops those renderings.
void layers_unscale_all(vqBGPic& bgpic);

// Frees every layer of the picture with its button. Nothing is repainted or collected.
void layers_free_all(vqBGPic& bgpic);

bool layers_use_clip_region(const vqClipRegion& region);

// Takes the region from the sprite instances of every picture, and repaints them.
void sprite_instances_drop_clipregion(const vqClipRegion& region);

// Frees whatever the script freed while a layer still showed it, if that layer has gone.
void objects_collect_garbage();
