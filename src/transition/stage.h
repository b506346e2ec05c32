// Finding out what a transition's new image is, where it goes and what lies under it.
#pragma once

#include "transition/effect_table.h"
#include "transition/request.h"

// Keeps the script from changing or freeing the object that is being drawn.
using vqImageLock = vqObjectLock<vqImageObject>;

// The lookups and checks of the first step, which change nothing. They find what the first step
// finds once the transition has the display for its output.
vqError tfx_check_subject(const vqFXRequest& request);

// The first step, by the request's kind. A background picture is switched in. With layers on, any
// other object becomes the top layer; a stage with a layer still lacks its image.
vqError tfx_find_subject(const vqFXRequest& request, vqStage& stage, vqImageLock& lock);

// The second step, for a stage with a layer: chooses the mode and fetches the image.
vqError tfx_prepare_layer(const vqFXRequest& request, const vqEffectFamily& family, vqStage& stage);

// The third step: makes the image opaque and takes the old picture, as far as the family needs.
void tfx_prepare_pictures(const vqEffectFamily& family, vqStage& stage);

// What a layer shows of its own, of the size that it has on the display.
vqResult<vqPicture> tfx_layer_image(const vqLayer& layer);

// Takes the image from the stage's layer anew, and gives whether the layer's own image has changed.
// With an emulated background picture the scene is rendered into the image, so its bitmap is a copy
// that belongs to the transition, made once for each size: the layer's own bitmap holds its
// object's pixels or its own rendering, which stay as they are.
vqResult<bool> tfx_take_layer_image(vqStage& stage);
