// Whether two things touch, pixel by pixel.
#pragma once

#include "scene/layers/layer.h"

// Something at a place. Without a mask, an alpha plane and a shaped clip region it is solid.
struct vqCollider {
    vqRect area;
    vqPicture picture;
    vqPoint from; // where in the picture the area's top-left corner lies
    vqClipRegionPtr clip;
};

// The layer as the display shows it, cut to its clip region. The area may be empty.
vqCollider layer_collider(const vqLayer& layer);

bool collision_test_pixels(const vqCollider& first, const vqCollider& second);
