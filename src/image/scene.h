// What pictures and drawing ask of the scene: the layers that drawing makes while they are on, and
// the anims, sprites and text objects that brushes and selections take their pictures from.
//
// Those live in scene/, which builds on this folder; this header is the one place of image/ that
// reaches it. The calls are defined in the folder of what they work on, and take its records by
// pointer or reference only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/error.h"
#include "base/geometry.h"
#include "display/display.h"
#include "image/draw/request.h"
#include "runtime/object_list.h"

struct vqBGPic;
struct vqDrawSource;
struct vqImageObject;
struct vqLayer;
struct vqState;

// Layers (scene/layers/).

// Makes a layer of a request whose `picture`, `given`, `screen` and own fields are filled in. The
// anchor's offset is taken off here, and a transform that does anything is rendered here.
vqResult<vqLayer*> layer_create(vqObjectType type, std::shared_ptr<vqImageObject> object,
                                vqDrawRequestPtr request, const vqTransform& transform,
                                const vqDrawOrder& order);

// The end of a Rerender: gives the request its picture and place. `area` is as for layer_create.
void layer_place(const vqDrawOrder& order, vqRect area, vqPicture picture,
                 const vqMargins* margins = nullptr);

// The same for a layer that shows its object: renders the part of it that the base request shows
// through the transform, at `given`.
void layer_place_transformed(const vqDrawOrder& order, vqRect given, const vqTransform& transform);

// Whether layers of the shown picture need display requests of their own just now.
bool layers_are_scaled(const vqDisplay& display);

// A position, unchecked, from a number or a name. Raises.
int32_t layers_check_layer_arg(vqState* L, int index);

// Whether any layer of any background picture shows the object.
bool layer_refs_object(const vqImageObject& object);

// Makes every layer that shows `object` show `copy` instead.
void layers_repoint(const vqImageObject& object, const std::shared_ptr<vqImageObject>& copy);

// Removes every layer of the picture, and repaints their areas while it is selected in layer mode.
// Refuses while an asynchronous draw uses one.
vqError layers_remove_all(vqDisplay& display, vqBGPic& target);

// Renders every layer of the picture again at the display's scale.
vqError layers_rescale_all(vqDisplay& display, vqBGPic& bgpic);

// Drops those renderings.
void layers_unscale_all(vqBGPic& bgpic);

// The layers that a selection of the shown picture made can be painted now.
void layers_end_deferral(vqBGPic& bgpic);

// Repaints the rectangles, those that overlap as one, and empties the list.
void damage_list_flush(vqDamageList& damage);

// Frees whatever the script freed while a layer still showed it, if that layer has gone.
void objects_collect_garbage();

// Anims, sprites and text objects (scene/).

// What the renderer draws of an anim's frame (from 0).
vqResult<vqDrawSource> anim_draw_source(vqObjectId id, int32_t frame, Retired retired);

// The planes of a frame (from 0) of an anim in memory, to be selected, and to be drawn into.
vqResult<vqPicture*> anim_frame_to_select(vqObjectId id, int32_t frame);
vqResult<vqPicture*> anim_frame_to_draw_into(vqObjectId id, int32_t frame);

// What a brush is to be a copy of.
struct vqBrushOriginal {
    vqPicture picture;
    int32_t transparent_colour = NO_TRANSPARENCY;
};

// That of a layer (by its position), an anim's or a sprite's frame (from 1), or a text object.
vqResult<vqBrushOriginal> scene_brush_original(vqObjectType type, vqObjectId id, int32_t frame);
