/*
 * Changes the size of a display and its picture in two ways. display_take_size works directly on
 * the display, and leaves the window to its caller. display_resize prepares a complete replacement
 * state, exchanges it with the display's, and exchanges it back if the window cannot be made
 * ready. Both detach the picture's layers before they touch its images.
 */
#include "display/resize.h"

#include <optional>
#include <tuple>
#include <utility>

#include "base/scope.h"
#include "display/async_draw.h"
#include "display/bitmap/transform.h"
#include "display/scene.h"
#include "display/window/layout.h"

namespace {

// The cursor that a resize sends home: during a selection, the display's own, put aside.
template <typename Display>
auto& text_cursor(Display& display) {
    // vqResized::of and swap both go through this choice, so a selection must not begin or end
    // between taking a record and swapping it, or the cursor would go to the wrong place.
    return display.saved_select_state ? display.saved_select_state->cursor : display.cursor;
}

void reset_text_cursor(vqDisplay& display) {
    text_cursor(display) = text_cursor_home(bgpic_script_set(*display.bgpic).size.width);
}

bool renews_front_buffer(const vqDisplay& display) {
    return display.double_buffering != vqDoubleBuffering::Off && display.auto_scaling();
}

void renew_front_buffer(vqDisplay& display) {
    if (renews_front_buffer(display)) {
        display.front_buffer = dblbuf_blank_front(display);
        dblbuf_present(display, false);
    }
}

// The display is only read here, so a failure needs no undoing. With auto scaling the window's
// size stays: at 800x600, a request for 320x240 changes the scale factors and leaves the size
// 800x600.
vqResult<vqResized> make_resized(const vqDisplay& display, const vqResize& request,
                                 vqPoint position) {
    vqResized resized = vqResized::of(display);
    resized.sets = VQ_TRY(bgpic_scaled_sets(*display.bgpic, request.size, request.smooth));
    if (display.auto_scaling()) {
        std::tie(resized.scale_x, resized.scale_y) = display.scale_factors_for(request.size);
    } else {
        resized.position = position;
        resized.size = request.size;
    }
    const vqSize size = resized.sets.second.size;
    resized.buffer = gfx_bitmap_new(size);
    resized.composite = gfx_bitmap_new(size);
    // Otherwise the record keeps the display's own front buffer, and the comparison in
    // resize_picture_and_window then finds nothing renewed.
    if (renews_front_buffer(display))
        resized.front_buffer = dblbuf_blank_front(display);
    return resized;
}

// The window is built anew for a picture that shapes it, and otherwise fitted to the new size. When
// it cannot be, the display takes back what it had. What the display had is given back.
vqResult<vqResized> resize_picture_and_window(vqDisplay& display, const vqResize& request) {
    const bool shaped = bgpic_current_set(*display.bgpic).picture.has_transparency();
    const bool window_follows = !display.auto_scaling();
    const vqPoint position = display_resolve_position(display, request.position, request.size);
    // Refuses an impossible fit before any image is scaled. A quiet request for a shaped picture
    // skips this, because reconfigure builds a new window for it instead of fitting the old one.
    if (window_follows && !(shaped && request.quiet))
        VQ_TRY(display_check_fit(display, position, request.size));

    vqResized resized = VQ_TRY(make_resized(display, request, position));
    const bool front_renewed = resized.front_buffer != display.front_buffer;
    // From here the display has the new state and the record the old one. Until `kept` is set, an
    // error return or an exception swaps them back.
    resized.swap(display);
    bool kept = false;
    const vqScopeExit undo([&] {
        if (!kept)
            resized.swap(display);
    });
    bgpic_fill_display_buffers(display, *display.bgpic, false);

    std::optional<vqWindowFit> fit;
    if (!request.quiet && shaped)
        display_take_window(display,
                            VQ_TRY(display_build_window(display, *display.bgpic, display.active)));
    else if (!request.quiet)
        fit = display_prepare_fit(display, *display.bgpic);
    // The window is ready or already taken, so a later error, as from display_apply_fit, no longer
    // takes the resize back.
    kept = true;

    if (front_renewed)
        dblbuf_present(display, false);
    if (request.quiet)
        return resized;
    if (fit) {
        if (window_follows)
            display_change_window_box(display);
        VQ_TRY(display_apply_fit(display, std::move(*fit)));
    }
    display_refresh(display);
    return resized;
}

} // namespace

vqError display_take_size(vqDisplay& display, vqSize size) {
    vqBGPic& bgpic = *display.bgpic;
    bgpic_detach_layers(bgpic);
    // Set before the scaling calls, which are given the display and no size. Nothing is put back
    // on failure, so a caller that needs the old state takes a record first.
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
    // A closed display or an empty size is ignored and counts as success.
    if (!display.is_open() || size.empty())
        return VQ_OK;
    VQ_TRY(display_take_size(display, size));
    VQ_TRY(display_fit_contents(display));
    display_refresh(display);
    return VQ_OK;
}

// The buffers are shared, not copied: a record brings back the bitmaps the display had, not the
// pixels they held.
vqResized vqResized::of(const vqDisplay& display) {
    const vqBGPic& bgpic = *display.bgpic;
    return {.sets = {bgpic_script_set(bgpic), bgpic_current_set(bgpic)},
            .position = display.position,
            .size = display.size,
            .scale_x = display.scale_x,
            .scale_y = display.scale_y,
            .buffer = display.buffer,
            .composite = display.composite,
            .front_buffer = display.front_buffer,
            .scaled_shape = display.scaled_shape,
            .layers = layers_display_requests(bgpic),
            .cursor = text_cursor(display)};
}

// The sets go to whichever picture the display shows now, so it must be the one the record was
// made from. The scale size is not exchanged; reconfigure's Undo restores it with the setup.
void vqResized::swap(vqDisplay& display) noexcept {
    bgpic_swap_sets(*display.bgpic, sets);
    std::swap(display.position, position);
    std::swap(display.size, size);
    std::swap(display.scale_x, scale_x);
    std::swap(display.scale_y, scale_y);
    display.buffer.swap(buffer);
    display.composite.swap(composite);
    display.front_buffer.swap(front_buffer);
    std::swap(display.scaled_shape, scaled_shape);
    layers_swap_display_requests(layers);
    std::swap(text_cursor(display), cursor);
}

vqResult<vqResized> display_resize_undoable(vqDisplay& display, const vqResize& request) {
    bgpic_detach_layers(*display.bgpic);
    vqResized resized =
        VQ_TRY(display.layer_scaling() ? bgpic_resize_under_layer_scaling(display, request)
                                       : resize_picture_and_window(display, request));
    // Done only after success, so a refused resize leaves the cursor where it was. The new home
    // depends on the picture's new width.
    reset_text_cursor(display);
    return resized;
}

vqError display_resize(vqDisplay& display, const vqResize& request) {
    // Dropping the returned record releases its hold on the old images and buffers.
    VQ_TRY(display_resize_undoable(display, request));
    return VQ_OK;
}

vqError display_load_bgpic(vqDisplay& display) {
    // The buffers are first filled for the picture unscaled; a scale size already in the setup is
    // applied on top.
    bgpic_fill_display_buffers(display, *display.bgpic, true);
    return display.scaling() ? display_take_size(display, display.scale_size) : VQ_OK;
}
