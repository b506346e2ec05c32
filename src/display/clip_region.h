// Clip regions limit drawing to a rectangle, or to the set bits of a shape inside it.
//
// Whoever draws through a region (an output target, a layer's draw request, a sprite instance)
// holds it as a vqClipRegionPtr. When the script frees a region, targets and sprite instances lose
// it, while layers keep it, nameless, so that they repaint as they were drawn.
#pragma once

#include <memory>

#include "base/error.h"
#include "display/bitmap/bitmap.h"
#include "display/geometry.h"
#include "runtime/object_list.h"

struct vqState;

struct vqClipRegion : vqListedObject {
    vqRect rect;                   // x and y are never negative
    std::shared_ptr<vqMask> shape; // of the rectangle's size, or null

    // Whether drawing reaches this pixel of the target.
    bool admits(vqPoint point) const {
        return rect.contains(point) && (!shape || shape->view().bit(point - rect.origin()));
    }
};

using vqClipRegionPtr = std::shared_ptr<vqClipRegion>;

vqResult<vqClipRegionPtr> clipregion_find(vqObjectId id);

// What a script is told of a region that may be absent.
constexpr vqObjectId NO_CLIP_REGION = {-1};
inline vqObjectId clipregion_id(const vqClipRegionPtr& region) {
    return region ? region->id : NO_CLIP_REGION;
}

// Those that only layers keep are counted too.
size_t clipregion_count();

// How a region follows the layer that was drawn through it.
struct vqClipTransform {
    vqAnchor anchor;
    vqMatrix matrix;           // applied to the region's pixels
    vqMatrix position_matrix;  // places them; the layer's matrix without the display's scaling
    bool layer_scaled = false; // the position is multiplied by the display's scale factors
    bool display_only = false; // the display's scaling takes the place of both matrices
};

// A transformed copy, which is in no list.
vqClipRegionPtr clipregion_transform(const vqClipRegion& region, vqClipTransform transform);

// Drops the freed regions that no layer holds any more.
void clipregion_purge_unused();

void clipregion_free_all();

int cmd_create_clip_region(vqState* L);
int cmd_set_clip_region(vqState* L);
int cmd_free_clip_region(vqState* L);
