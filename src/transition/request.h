// What a transition command asks for, and the driver that carries it out.
#pragma once

#include <optional>

#include "base/object_id.h"
#include "image/bgpic_show.h"
#include "runtime/object_type.h"
#include "transition/effect.h"

struct vqFXRequest {
    // BGPic, Brush, TextObject, BGPicPart, Layer (to show one), HideLayer or RemoveLayer.
    vqObjectType kind = vqObjectType::None;
    vqObjectId id; // of a layer, its position
    vqEffectSettings effect;
    vqPoint position;
    bool async = false;
    bool force_layer_mode = false;

    vqPoint window_position = {POSITION_NOT_GIVEN, POSITION_NOT_GIVEN}; // BGPic
    vqRect part;                                                        // BGPicPart
    bool with_layers = false;                                           // BGPicPart
    std::shared_ptr<vqBGPic> emulated_bgpic; // Layer: the picture whose scene it is to show

    bool reverse() const {
        return kind == vqObjectType::HideLayer || kind == vqObjectType::RemoveLayer;
    }
};

// Plays the transition to its end or, for an asynchronous one, gives its handle.
vqResult<std::optional<vqObjectId>> tfx_run(const vqFXRequest& request);
