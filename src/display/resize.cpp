#include "display/resize.h"

#include "display/async_draw.h"
#include "display/bitmap/transform.h"
#include "display/scene.h"
#include "display/window/layout.h"

namespace {

// During a selection it is the display's own cursor, put aside, that goes home.
void reset_text_cursor(vqDisplay& display) {
    vqTextCursor& cursor =
        display.saved_select_state ? display.saved_select_state->cursor : display.cursor;
    cursor = text_cursor_home(bgpic_script_set(*display.bgpic).size.width);
}

void renew_front_buffer(vqDisplay& display) {
    if (display.double_buffering != vqDoubleBuffering::Off && display.auto_scaling())
        dblbuf_new_front(display);
}

vqError resize_picture_and_window(vqDisplay& display, const vqResize& request) {
    vqBGPic& bgpic = *display.bgpic;
    const bool shaped = bgpic_current_set(bgpic).picture.has_transparency();
    const bool window_follows = !display.auto_scaling();
    const vqPoint position = display_resolve_position(display, request.position, request.size);
    if (window_follows && !(shaped && request.quiet))
        VQ_TRY(display_check_fit(display, position, request.size));

    VQ_TRY(bgpic_scale(bgpic, request.size, request.smooth));
    if (window_follows) {
        display.position = position;
        display.size = request.size;
    } else {
        display.set_scale_factors(request.size);
    }
    bgpic_fill_display_buffers(display, bgpic, true);
    renew_front_buffer(display);
    if (request.quiet)
        return VQ_OK;

    if (shaped) {
        const bool active = display.active;
        display_close(display);
        return display_open(display, active);
    }
    if (window_follows)
        display_change_window_box(display);
    VQ_TRY(display_fit_contents(display));
    display_refresh(display);
    return VQ_OK;
}

} // namespace

vqError display_take_size(vqDisplay& display, vqSize size) {
    vqBGPic& bgpic = *display.bgpic;
    bgpic_detach_layers(bgpic);
    display.size = size;
    switch (display.scale_mode()) {
    case vqScaleMode::Layer:
        display.scale_size = size;
        return bgpic_apply_layer_scale(display);
    case vqScaleMode::Auto:
        display.scale_size = size;
        VQ_TRY(bgpic_apply_display_scale(display, bgpic));
        renew_front_buffer(display);
        return VQ_OK;
    case vqScaleMode::None:
        break;
    }
    VQ_TRY(bgpic_scale(bgpic, size, display.smooth_scale()));
    bgpic_fill_display_buffers(display, bgpic, true);
    reset_text_cursor(display);
    return VQ_OK;
}

// A shaped window is reshaped where it stands: a new one would end the user's drag.
vqError display_follow_window(vqDisplay& display, vqSize size) {
    if (!display.is_open() || size.empty())
        return VQ_OK;
    VQ_TRY(display_take_size(display, size));
    VQ_TRY(display_fit_contents(display));
    display_refresh(display);
    return VQ_OK;
}

vqError display_resize(vqDisplay& display, const vqResize& request) {
    bgpic_detach_layers(*display.bgpic);
    VQ_TRY(display.layer_scaling() ? bgpic_resize_under_layer_scaling(display, request)
                                   : resize_picture_and_window(display, request));
    reset_text_cursor(display);
    return VQ_OK;
}

vqError display_load_bgpic(vqDisplay& display) {
    bgpic_fill_display_buffers(display, *display.bgpic, true);
    return display.scaling() ? display_take_size(display, display.scale_size) : VQ_OK;
}
