#include "display/display.h"

#include "display/async_draw.h"
#include "display/blit/blit.h"
#include "display/blit/window.h"
#include "display/mode_switch.h"
#include "display/scene.h"

vqObjectList<vqDisplay>& display_list() {
    static vqObjectList<vqDisplay> displays(ERR_DISPLAY_NOT_FOUND);
    return displays;
}

vqResult<vqDisplay*> display_find(vqObjectId id) { return display_list().require(id); }

vqDisplay* display_showing(const vqBGPic& bgpic) {
    for (vqDisplay& display : display_list().all())
        if (display.bgpic == &bgpic)
            return &display;
    return nullptr;
}

bool display_is_only_display(const vqDisplay& display) {
    const vqDisplay& first = display_list().all().front();
    return display_list().size() == (&first != &display && first.backdrop ? 2 : 1);
}

void display_select(vqDisplay& display, bool activate) {
    vqDisplay* previous = current_output.display;
    if (previous == &display)
        return;
    if (previous && previous->double_buffering != vqDoubleBuffering::On)
        display_restore_output(*previous);
    if (activate)
        display_activate_window(display);
    const bool buffered = display.double_buffering == vqDoubleBuffering::On;
    current_output = {&display, buffered ? display.double_buffer_node.get() : display.bgpic};
}

vqError display_free(vqDisplay& display) {
    if (&display == current_output.display || display.lock_count > 0)
        return ERR_FREE_ACTIVE_DISPLAY;
    if (asyncdraw_exists_for_display(display))
        return ERR_DISPLAY_HAS_ASYNC_DRAWS;

    // The picture may live on, to be shown by a display that does not scale.
    if (display.layer_scaling())
        bgpic_reset_bitmaps(display, *display.bgpic, false);
    const vqObjectId picture = bgpic_id(*display.bgpic);
    const bool owns_picture = display.own_bgpic.lock().get() == display.bgpic;
    event_queue_forget_owner(display);
    display_list().remove(display.id);
    display_drop_unused_icon();
    if (owns_picture)
        std::ignore = bgpic_free(picture); // one that is locked or selected stays
    bgpic_purge_deleted();
    return VQ_OK;
}

vqObjectLock<vqDisplay> display_lock_current() {
    return display_list().lock(*current_output.display);
}

void display_push_select_state(vqDisplay& display, bool keep_layers, int32_t width) {
    if (display.saved_select_state)
        return;
    display.saved_select_state = {display.cursor, display.layers_on};
    display.layers_on = display.layers_on && keep_layers;
    display.cursor = text_cursor_home(width);
}

void display_pop_select_state(vqDisplay& display) {
    if (const auto saved = std::exchange(display.saved_select_state, std::nullopt)) {
        display.cursor = saved->cursor;
        display.layers_on = saved->layers_on;
    }
}

void display_refresh(vqDisplay& display) {
    if (display.double_buffering != vqDoubleBuffering::Off)
        return dblbuf_present(display, true);
    const vqRect whole = rect_of(bgpic_current_set(*display.bgpic).size);
    layers_redraw_rect(display, *display.bgpic, *display.composite, whole);
    gfx_refresh_display_rect(*display.composite, display, blit_in_place(whole), vqRefresh::Scaled);
}
