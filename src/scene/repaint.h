// Repainting the scene. The calls of displays and pictures into it are in display/scene.h and
// image/scene.h.
//
// Nothing under a layer or a sprite is patched in place. A rectangle that changed is painted again
// from the bottom up (background, layers, sprites) into the composite buffer, and shown from there.
#pragma once

#include <vector>

#include "base/error.h"
#include "base/geometry.h"
#include "display/display.h"
#include "display/scene.h"
#include "image/scene.h"

class vqBitmap;
struct vqBGPic;
struct vqClipRegion;
struct vqDisplay;

// Repaints what the current display, or the given one, shows of `area`, at once.
void layers_redraw_clipped(vqRect area);
void layers_redraw_clipped(vqDisplay& display, vqRect area);

// The same or, while a picture is selected in layer mode, when that selection ends.
void layers_refresh_rect(vqRect area);

// Repaints the rectangles, those that overlap as one, at once or, while a picture is selected in
// layer mode, when that selection ends.
void layers_refresh_rects(vqDamageList damage);

// Frees every layer of the picture with its button. Nothing is repainted or collected.
void layers_free_all(vqBGPic& bgpic);
