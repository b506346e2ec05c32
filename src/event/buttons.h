// Buttons with callbacks: a rectangle of a background picture, or one of its layers.
//
// A picture lists its buttons oldest first, and where two overlap the newer one gets the event.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "display/display.h"

struct vqLayer;

enum vqButtonType : int32_t { SIMPLEBUTTON, LAYERBUTTON };

enum class vqButtonEvent { Over, Out, LeftDown, LeftUp, RightDown, RightUp, MiddleDown, MiddleUp };

// By vqButtonEvent: the message's "action" and, in lower case, the field that gives the callback.
constexpr std::array<std::string_view, 8> BUTTON_ACTIONS = {
    "OnMouseOver",      "OnMouseOut",     "OnMouseDown",    "OnMouseUp",
    "OnRightMouseDown", "OnRightMouseUp", "OnMidMouseDown", "OnMidMouseUp",
};

struct vqBGPicButton {
    vqObjectId id;
    uint64_t serial = 0; // from 1, and higher in every newer button
    vqButtonType type = SIMPLEBUTTON;
    vqRect area; // all 0 for a layer button

    std::weak_ptr<vqLayer> layer;
    bool exact = false;       // only the layer's visible pixels count
    bool when_hidden = false; // it works while the layer is hidden

    bool enabled = true;
    bool over = false;
    std::array<bool, MOUSE_BUTTON_COUNT> presses{};

    std::array<vqReference, BUTTON_ACTIONS.size()> callbacks;
    vqReference userdata;

    bool& pressed(vqMouseButton which) { return presses[static_cast<size_t>(which)]; }
    const vqReference& callback(vqButtonEvent event) const {
        return callbacks[static_cast<size_t>(event)];
    }
};

// Whether the button takes events at all.
bool button_is_active(const vqBGPicButton& button);

// `point` is in the inner area of the display's window.
bool button_hit_test(const vqDisplay& display, vqPoint point, const vqBGPicButton& button);

void button_remove_for_layer(vqBGPic& bgpic, const vqLayer& layer);
