// Background pictures. One stands behind everything else in a display, and owns the scene on it:
// layers, sprite instances and buttons.
//
// It has three sets of images. `base` is what was loaded or created, and every scaling starts from
// it. `script` has the size that the script gave it. `current` is what is shown, which under layer
// scaling has the window's size. Sets share their planes until one of them is scaled.
//
// The current output target is always a record of this type: the shown picture, a picture selected
// in layer mode, or a display's stand-in for a selected object or the double buffer, which has
// sizes but no images.
#pragma once

#include "base/geometry.h"
#include "display/scene.h"
#include "image/image_object.h"
#include "runtime/object_type.h"

struct vqBGPicButton;
struct vqClipRegion;
struct vqDisplay;
struct vqLayer;
struct vqState;

struct vqSpriteInstance {
    std::shared_ptr<vqImageObject> sprite;
    vqRect area;
    int32_t frame = 1; // from 1, as the script counts
    std::shared_ptr<vqClipRegion> clip;
};

// What a stand-in stands for. Its identifier is the object's.
struct vqSelection {
    vqObjectType type = vqObjectType::None;
    int32_t frame = 0;     // of an anim, from 0
    bool modified = false; // checked and drawn into since it was selected
};

struct vqBGPic : vqImageObject {
    vqImageSet current;
    vqImageSet script;
    vqImageSet base;
    int32_t transparent_colour = NO_TRANSPARENCY;
    std::vector<uint32_t> palette; // 256 colours, if it was loaded from a file that has pens
    vqArgbImage retained;          // as in vqBrush

    std::vector<std::shared_ptr<vqLayer>> layers; // bottom first
    std::vector<vqSpriteInstance> sprites;        // lowest first
    std::vector<std::shared_ptr<vqBGPicButton>> buttons;
    bool layers_changed = false; // set by every layer change, cleared by transitions
    std::shared_ptr<vqClipRegion> clip;

    vqSelection selection;

    vqPicture image(int32_t) const override { return script.picture; }
};

vqError bgpic_library_open(vqState* L);
void bgpic_free_all();

// Every background picture, the retired ones included.
const vqObjectList<vqBGPic>& bgpic_list();
size_t bgpic_count();
size_t bgpic_count_layers();

// The picture, ready to be changed: not locked, and no longer shown by any layer.
vqResult<vqBGPic*> bgpic_for_change(vqObjectId id);

// Adds a deep copy of the images, without the scene.
vqBGPic& bgpic_clone(const vqBGPic& bgpic, vqObjectId id);

// Turns retained pixels into bitmaps, once the first display is open.
void bgpic_recreate_all();
