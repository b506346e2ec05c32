// Layers: the record of everything that was drawn while they were on.
//
// A layer knows what it shows and how that was drawn, so that it can be painted again, moved,
// restyled or taken back. It has up to three draw requests: `base` as the script drew it,
// `transformed` through the layer's transform, and `display` through the display's layer scaling as
// well. A slot that would be no different shares the request before it.
//
// Each kind of drawing (image, shape, text) derives its own request, which can draw itself again. A
// kind has one drawing routine for the script's command and for the layer system; a vqDrawOrder
// tells it which of the two is asking.
//
// A layer keeps its address for life, even when it is rebuilt as another kind. What outlives a
// command (a button, an asynchronous draw) holds it by std::weak_ptr or std::shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "display/clip_region.h"
#include "image/bgpic.h"
#include "image/transform.h"
#include "scene/repaint.h"

constexpr vqPoint layer_position_or(vqPoint wanted, vqPoint current) {
    return {wanted.x == USELAYERPOSITION ? current.x : wanted.x,
            wanted.y == USELAYERPOSITION ? current.y : wanted.y};
}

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

struct vqLayer : std::enable_shared_from_this<vqLayer> {
    vqObjectType type = vqObjectType::None;
    std::shared_ptr<vqImageObject> object; // null for shapes and printed text
    vqObjectId creation_id;                // what the object was called then; Undo goes by this
    std::string name;

    bool hidden = false;
    bool deferred = false; // made while the shown picture is selected, and not painted till then
    uint8_t transparency = 0;
    uint8_t tint = 0;
    uint32_t tint_colour = 0;

    bool effect_busy = false; // a transition is drawing it
    bool no_clip_transform = false;

    vqTransform transform;
    vqAnchor anchor;
    vqDrawRequestPtr base;
    vqDrawRequestPtr transformed;
    vqDrawRequestPtr display;

    vqObjectId object_id() const { return object ? object->id : vqObjectId{}; }
    bool is_painted() const { return !hidden && !deferred; }
};

vqError layers_library_open(vqState* L);
void layers_cleanup();

// Called for each layer just before it leaves its picture.
using vqLayerRemovalHook = void (*)(vqBGPic& bgpic, const vqLayer& layer);
void layers_set_removal_hook(vqLayerRemovalHook hook);

// The list (list.cpp). Positions count from 1 at the bottom. Unless a picture is named, it is the
// current output target's list.

vqLayer* layers_get_by_position(const vqBGPic& bgpic, int32_t position); // null outside the list
int32_t layers_get_position(const vqLayer& layer);                       // -1 when it is not there
int32_t layers_find_by_name(std::string_view name);                      // 0 for none

// Whether no painted layer above it overlaps it.
bool layer_is_unobscured(const vqBGPic& bgpic, const vqLayer& layer);

// Makes a layer of a request whose `picture`, `given`, `screen` and own fields are filled in. The
// anchor's offset is taken off here, and a transform that does anything is rendered here.
vqResult<vqLayer*> layer_create(vqObjectType type, std::shared_ptr<vqImageObject> object,
                                vqDrawRequestPtr request, const vqTransform& transform,
                                const vqDrawOrder& order);

// Returns the area that it covered, for the caller to repaint.
vqRect layer_remove(vqLayer& layer);

// The `level`-th layer from the top that was made of this type and identifier, or null.
vqLayer* layer_find_by_id(vqObjectType type, vqObjectId id, int32_t level);

// Removes that layer, if there is one, and returns its area.
vqResult<vqRect> layer_remove_by_id(vqObjectType type, vqObjectId id, int32_t level);

// An empty name removes the layer's name.
vqError layer_set_name(vqLayer& layer, std::string_view name);

// Geometry and rendering (geometry.cpp). Nothing here repaints.

// The end of a Rerender: gives the request its picture and place. `area` is as for layer_create.
void layer_place(const vqDrawOrder& order, vqRect area, vqPicture picture,
                 const vqMargins* margins = nullptr);

// Moves the layer's given position; a coordinate may be USELAYERPOSITION. Returns the area that
// holds its old place and its new one.
vqRect layer_move_to(vqLayer& layer, vqPoint position);

// Renders the layer through its transform and, under layer scaling, for the display too.
vqError layer_render_transformed(vqLayer& layer);

// Draws the layer anew from a request that is not its own, perhaps as another kind.
vqError layer_rebuild(vqLayer& layer, vqObjectType type, vqObjectId id, vqDrawRequest& request,
                      vqTransform transform);

// Renders the display request alone.
vqError layer_rescale(vqLayer& layer);

// Whether layers of the shown picture need display requests of their own just now.
bool layers_are_scaled(const vqDisplay& display);

// What the request shows, a transition's images aside: its own picture or else the object's.
vqPicture layer_get_source_bitmap(const vqLayer& layer, const vqDrawRequest& request);

// The same, or the transition's images while there are some.
vqPicture layer_get_shown_images(const vqLayer& layer, const vqDrawRequest& request);

// Repaints the layer's area, or notes it for the end of a selection.
void layer_redraw_area(const vqLayer& layer);

// For the commands (operations.cpp).

// The guard of every layer command: layers are on, and no bitmap or plane is selected.
vqError layers_check_command();

// A position, unchecked, from a number or a name. Raises.
int32_t layers_check_layer_arg(vqState* L, int index);

vqResult<vqLayer*> layer_at(int32_t position);

// The layer that a number or a name stands for.
vqResult<vqLayer*> layers_iterate_arg(vqState* L, int index);

// Inserts a brush, an anim or a text object; position 0 is on top. Nothing is repainted.
vqResult<vqLayer*> layer_insert_object(int32_t position, vqObjectType type, vqObjectId id,
                                       vqPoint at, bool hidden);

// Anim layers (frames.cpp).

// The index of a script's frame number, which may be 0 for the next frame or -1 for the last.
vqResult<int32_t> layer_choose_frame(int32_t frame, int32_t current_index, int32_t frame_count);

// Gives an anim layer another frame (from 1; 0 is the next, -1 the last) and position, of which a
// coordinate may be USELAYERPOSITION. Nothing is repainted: the result is the area that changed.
vqResult<vqRect> layer_set_frame(vqLayer& layer, vqPoint position, int32_t frame);
