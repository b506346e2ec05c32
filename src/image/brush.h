// Brushes: the pictures that a script holds by identifier.
#pragma once

#include "image/image_object.h"

struct vqState;

struct vqBrush : vqImageObject {
    vqPicture picture; // at most one of mask and alpha
    vqSize size;       // at least 1 x 1
    int32_t transparent_colour = NO_TRANSPARENCY;

    // A declared brush is loaded before the bitmaps' format is known. Until the first display
    // opens it has these in place of its bitmap and mask.
    vqArgbImage retained;

    vqPicture image(int32_t) const override { return picture; }
};

vqError brush_library_open(vqState* L);
void brush_free_all();
size_t brush_count();

vqResult<vqBrush*> brush_find(vqObjectId id, Retired retired = Retired::Skipped);
std::shared_ptr<vqBrush> brush_share(const vqBrush& brush);

// Refuses the brush that is selected as the output.
vqError brush_check_not_active(vqObjectId id);

// The brush, ready to be drawn into: not locked, and no longer shown by any layer.
vqResult<vqBrush*> brush_for_drawing(vqObjectId id);

// The same for any other change, which the selected brush must not undergo.
vqResult<vqBrush*> brush_for_change(vqObjectId id);

// Makes room for a new brush of this identifier. A missing one is no error.
vqError brush_free_existing(vqObjectId id);

// The brush takes the picture over and has its bitmap's size.
vqBrush& brush_list_add(vqObjectId id, vqPicture picture,
                        int32_t transparent_colour = NO_TRANSPARENCY);

// Adds a deep copy.
vqBrush& brush_clone(const vqBrush& brush, vqObjectId id);

// Frees the retired brushes that no layer shows any more.
void brush_purge_deleted();

// Turns retained pixels into bitmaps, once the first display is open.
void brush_recreate_all();
