// Draw requests: what a layer keeps of a drawing, to draw it again.
//
// Each kind of drawing (image, shape, text) derives its own request, which can draw itself again. A
// kind has one drawing routine for the script's command and for the layer system; a vqDrawOrder
// tells it which of the two is asking.
#pragma once

#include <memory>

#include "base/geometry.h"
#include "display/clip_region.h"
#include "image/transform.h"
#include "runtime/object_type.h"

struct vqLayer;

constexpr int32_t LAYER_ON_TOP = -1;

enum class vqDrawPurpose {
    Draw,     // a new drawing: into the output or, with layers on, through layer_create
    Replace,  // `layer` anew, with its transform worked out for the new size: through layer_create
    Rerender, // `layer` through the given transform: ends in layer_place
};

struct vqDrawOrder {
    vqDrawPurpose purpose = vqDrawPurpose::Draw;
    vqLayer* layer = nullptr;

    const vqLayerOptions* options = nullptr;
    int32_t position = LAYER_ON_TOP; // of a new layer, from 1
    bool hidden = false;
    bool quiet = false;       // the caller sees to the repaint
    bool for_display = false; // Rerender: it is the display request that is being made

    // Whether it is for the drawing routine to show a layer that it has made.
    bool shows_layer() const {
        return purpose == vqDrawPurpose::Draw && !hidden && !quiet &&
               !(options && options->special);
    }
};

// How far shadow, edge and outline reach beyond a drawing's nominal rectangle.
struct vqMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct vqDrawRequest {
    virtual ~vqDrawRequest() = default;

    // A copy of the whole derived request, which shares the pictures.
    virtual std::shared_ptr<vqDrawRequest> clone() const = 0;

    // Calls the kind's drawing routine with this request's parameters. For Rerender the request is
    // a fresh copy of the base request, without pictures, and is the layer's display request.
    virtual vqError draw(vqObjectType type, vqObjectId id, const vqTransform& transform,
                         const vqDrawOrder& order) = 0;

    // Which pixels of the shown picture land where, within `bounds` and the clip region.
    vqBlitArea visible_part(vqRect bounds) const {
        // A transition's images hold the layer's part alone.
        return vqBlitArea{effect.bitmap ? vqPoint{} : part, screen.origin(), screen.size()}
            .clipped_to_target(clip ? rect_intersect(bounds, clip->rect) : bounds);
    }

    vqPicture picture; // empty when the layer shows its object's
    vqPicture effect;  // what a transition shows in its place
    vqClipRegionPtr clip;

    vqRect given;     // the script's position, resolved, and the size before any transform
    vqRect screen;    // what the layer covers
    vqPoint anchored; // the given position less the anchor's offset
    vqMargins margins;

    vqPoint part;      // where in the picture the layer's top-left corner lies
    int32_t frame = 0; // of the object, from 0
};

using vqDrawRequestPtr = std::shared_ptr<vqDrawRequest>;
