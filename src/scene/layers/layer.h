// Layers: the record of everything that was drawn while they were on.
//
// A layer knows what it shows and how that was drawn, so that it can be painted again, moved,
// restyled or taken back. It has up to three draw requests: `base` as the script drew it,
// `transformed` through the layer's transform, and `display` through the display's layer scaling as
// well. A slot that would be no different shares the request before it.
//
// A layer keeps its address for life, even when it is rebuilt as another kind. What outlives a
// command (a button, an asynchronous draw) holds it by std::weak_ptr or std::shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "display/clip_region.h"
#include "image/bgpic.h"
#include "image/draw/request.h"
#include "image/transform.h"
#include "scene/repaint.h"

constexpr vqPoint layer_position_or(vqPoint wanted, vqPoint current) {
    return {wanted.x == USELAYERPOSITION ? current.x : wanted.x,
            wanted.y == USELAYERPOSITION ? current.y : wanted.y};
}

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

// Returns the area that it covered, for the caller to repaint.
vqRect layer_remove(vqLayer& layer);

// The `level`-th layer from the top that was made of this type and identifier, or null.
vqLayer* layer_find_by_id(vqObjectType type, vqObjectId id, int32_t level);

// Removes that layer, if there is one, and returns its area.
vqResult<vqRect> layer_remove_by_id(vqObjectType type, vqObjectId id, int32_t level);

// An empty name removes the layer's name.
vqError layer_set_name(vqLayer& layer, std::string_view name);

// Geometry and rendering (geometry.cpp). Nothing here repaints.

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

// What the request shows, a transition's images aside: its own picture or else the object's.
vqPicture layer_get_source_bitmap(const vqLayer& layer, const vqDrawRequest& request);

// The same, or the transition's images while there are some.
vqPicture layer_get_shown_images(const vqLayer& layer, const vqDrawRequest& request);

// Repaints the layer's area, or notes it for the end of a selection.
void layer_redraw_area(const vqLayer& layer);

// For the commands (operations.cpp).

// The guard of every layer command: layers are on, and no bitmap or plane is selected.
vqError layers_check_command();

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
