/*
 * Turns clicks and pointer moves into at most one button callback per call. Both paths walk the
 * picture's buttons newest first, so the upper of two overlapping buttons wins, and both update
 * the `pressed` and `over` marks before they call the script, which may free the button. A hover
 * scan fixes its target when it is constructed and is then resumed until it reports that nothing
 * happened.
 */
#include "event/button_rules.h"

#include "event/buttons.h"
#include "event/input.h"
#include "runtime/command.h"
#include "scene/layers/layer.h"

namespace {

auto newest_first(const vqDisplay& display) {
    return std::views::transform(std::views::reverse(display.bgpic->buttons),
                                 [](const auto& button) -> vqBGPicButton& { return *button; });
}

vqButtonEvent click_event(vqMouseButton which, bool pressed) {
    switch (which) {
    case vqMouseButton::Left:
        return pressed ? vqButtonEvent::LeftDown : vqButtonEvent::LeftUp;
    case vqMouseButton::Right:
        return pressed ? vqButtonEvent::RightDown : vqButtonEvent::RightUp;
    default:
        return pressed ? vqButtonEvent::MiddleDown : vqButtonEvent::MiddleUp;
    }
}

// For a layer button the area fields are all 0, and the layer fields are added only while the
// layer exists.
vqDispatchResult call_button(vqState* L, const vqDisplay& display, vqBGPicButton& button,
                             vqButtonEvent event) {
    event_begin_message(L, BUTTON_ACTIONS[static_cast<size_t>(event)], button.id);
    rt_table_set_int(L, "x", button.area.x);
    rt_table_set_int(L, "y", button.area.y);
    rt_table_set_int(L, "width", button.area.width);
    rt_table_set_int(L, "height", button.area.height);
    rt_table_set_int(L, "mousedown", button.pressed(vqMouseButton::Left));
    rt_table_set_int(L, "rightmousedown", button.pressed(vqMouseButton::Right));
    rt_table_set_int(L, "midmousedown", button.pressed(vqMouseButton::Middle));
    rt_table_set_id(L, "display", display.id);
    if (const std::shared_ptr<vqLayer> layer = button.layer.lock()) {
        rt_table_set_int(L, "layer", layers_get_position(*layer));
        rt_table_set_string(L, "layername", layer->name);
    }
    return event_call_callback(L, button.callback(event), button.userdata);
}

// Takes the pointer off the buttons that still have it, as far as the first that wants to know.
vqBGPicButton* leave_next_button(const vqDisplay& display) {
    // The mark is cleared on every button passed, even where nobody is told. The caller repeats
    // the call until it gets null.
    for (vqBGPicButton& button : newest_first(display))
        if (std::exchange(button.over, false) && button_is_active(button) &&
            button.callback(vqButtonEvent::Out))
            return &button;
    return nullptr;
}

} // namespace

vqDispatchResult button_serve_click(vqState* L, const vqDisplay& display, vqMouseButton which,
                                    bool pressed, vqPoint point) {
    for (vqBGPicButton& button : newest_first(display)) {
        // A release counts only for a button that took the press, so letting go over another
        // button does not click it.
        if (!(pressed || button.pressed(which)) || !button_is_active(button) ||
            !button_hit_test(display, point, button))
            continue;
        button.pressed(which) = pressed;
        const vqButtonEvent event = click_event(which, pressed);
        // A button without a callback for this event still uses up the click; the buttons beneath
        // it are not offered it.
        return button.callback(event) ? call_button(L, display, button, event) : vqDispatch{};
    }
    // The release hit no pressed button, so the press is forgotten without a callback.
    if (!pressed)
        for (vqBGPicButton& button : newest_first(display))
            if (button.enabled)
                button.pressed(which) = false;
    return vqDispatch{};
}

vqHoverScan::vqHoverScan(const vqDisplay& display) {
    if (display.bgpic->buttons.empty())
        return;
    const vqPoint pointer = event_window_pointer(display);
    for (vqBGPicButton& button : newest_first(display)) {
        if (!button_is_active(button))
            continue;
        // The middle button does not hold the pointer, so hovering goes on as usual while it is
        // down.
        if (button.pressed(vqMouseButton::Left) || button.pressed(vqMouseButton::Right))
            pressed_ = button.serial;
        if (hit_ == NONE && button_hit_test(display, pointer, button))
            hit_ = button.serial;
        if (hit_ != NONE && pressed_ != NONE)
            break;
    }
}

vqDispatchResult vqHoverScan::resume(vqState* L, const vqDisplay& display) {
    // Counted afresh at each call, since a callback may have freed the held button. Serials start
    // at 1, so NONE matches nothing.
    const bool one_is_held =
        std::ranges::count(newest_first(display), pressed_, &vqBGPicButton::serial) > 0;
    for (vqBGPicButton& button : newest_first(display)) {
        const bool is_hit = button.serial == hit_;
        if (button.serial >= passed_ || button.over == is_hit || !button_is_active(button) ||
            (one_is_held && button.serial != pressed_))
            continue;
        // The button that is left hears of it first, whichever is the newer.
        if (vqBGPicButton* left = is_hit && !one_is_held ? leave_next_button(display) : nullptr) {
            // Starts again from the newest, so the hit button is reached once more. With the
            // pointer going from button 3 to button 5, the first call sends Out to 3, the second
            // Over to 5, and the third finds nothing.
            passed_ = NEWEST;
            return call_button(L, display, *left, vqButtonEvent::Out);
        }
        // Noted before the call, so the next one goes on with older buttons, and those a callback
        // makes meanwhile have higher serials and are skipped.
        passed_ = button.serial;
        button.over = is_hit;
        const vqButtonEvent event = is_hit ? vqButtonEvent::Over : vqButtonEvent::Out;
        if (button.callback(event))
            return call_button(L, display, button, event);
    }
    return vqDispatch{};
}
