// The display library's commands.
#include "display/attributes.h"
#include "display/create.h"
#include "display/geometry.h"
#include "display/library.h"
#include "display/mode_switch.h"
#include "display/resize.h"
#include "display/scene.h"
#include "display/window/layout.h"
#include "runtime/command.h"

namespace {

enum DisplayModeNumber { DISPMODE_WINDOWED = 1, DISPMODE_FULLSCREEN = 2 };

vqResult<vqDisplay*> display_arg(vqState* L) { return display_find(rt_get_object_id_arg(L, 1)); }

// CreateDisplay(id[, options])
int cmd_create_display(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    if (vqDisplay* existing = display_list().find(id))
        VQ_TRY(display_free(*existing));
    vqNewDisplay request;
    if (rt_has_table_arg(L, 2)) {
        VQ_TRY(display_parse_options(L, 2, nullptr, request));
        request.set(DISPLAY_HIDDEN, rt_opt_bool(L, 2, "hidden").value_or(false));
        request.set(DISPLAY_LAYERS, rt_opt_bool(L, 2, "layers").value_or(false));
        request.backdrop = rt_opt_bool(L, 2, "private1").value_or(false);
        rt_opt_int(L, 2, "private2"); // must be a number, and means nothing
        request.auxiliary = rt_opt_bool(L, 2, "private3").value_or(false);
        // The table's script code may have made a display under this identifier, or shown the
        // picture on another.
        if (vqDisplay* made = display_list().find(id))
            VQ_TRY(display_free(*made));
        VQ_TRY(display_recheck_bgpic(request, nullptr));
    }
    VQ_TRY(display_create(id, request));
    return rt_return_new_id(L, id);
}

// FreeDisplay(id)
int cmd_free_display(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return display_free(*VQ_TRY(display_arg(L)));
}

// OpenDisplay(id[, keepcurrent])
int cmd_open_display(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const bool keep_current = vm_opt_int(L, 2, 0) != 0;
    vqDisplay& display = *VQ_TRY(display_find(id));
    if (display.state != vqDisplayState::Closed)
        return ERR_WRONG_USAGE;
    VQ_TRY(display_uniconify());
    VQ_TRY(display_open(display, display.has(DISPLAY_ACTIVE)));
    if (!keep_current)
        display_select(display, false);
    return 0;
}

// CloseDisplay(id)
int cmd_close_display(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    vqDisplay& display = *VQ_TRY(display_arg(L));
    if (display.state == vqDisplayState::Closed)
        return ERR_WRONG_USAGE;
    display_close(display);
    display_drop_unused_icon();
    return 0;
}

// SelectDisplay(id[, noactivate])
int cmd_select_display(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const bool activate = vm_opt_int(L, 2, 0) == 0;
    display_select(*VQ_TRY(display_find(id)), activate);
    return 0;
}

// ActivateDisplay(id)
int cmd_activate_display(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    vqDisplay& display = *VQ_TRY(display_arg(L));
    if (!display.is_open())
        return ERR_WRONG_USAGE;
    display_activate_window(display);
    return 0;
}

// MoveDisplay(x, y)
int cmd_move_display(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqPoint position = {to_int32(vm_check_number(L, 1)), to_int32(vm_check_number(L, 2))};
    vqDisplay& display = *current_output.display;
    display.position = display_resolve_position(display, position, display.size);
    if (display.is_open())
        display.window.host->move(display.position);
    return 0;
}

// HideDisplay()
int cmd_hide_display(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    vqDisplay& display = *current_output.display;
    if (!display.is_open())
        return ERR_WRONG_USAGE;
    VQ_TRY(display_iconify(display, true));
    event_queue_put({vqEventType::Hidden, &display});
    return 0;
}

// ShowDisplay()
int cmd_show_display(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    vqDisplay& display = *current_output.display;
    if (display.state != vqDisplayState::Minimized)
        return ERR_WRONG_USAGE;
    VQ_TRY(display_iconify(display, false));
    display.active = true;
    event_queue_put({vqEventType::Shown, &display});
    return 0;
}

// SetTitle(title)
int cmd_set_title(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const std::string_view title = text_until_nul(vm_check_string(L, 1));
    if (title.size() > MAX_TITLE_LENGTH)
        return ERR_WRONG_USAGE;
    vqDisplay& display = *current_output.display;
    display.title = title;
    if (display.is_open())
        display.window.host->set_title(title);
    return 0;
}

// ChangeDisplaySize(width, height[, smooth or options])
int cmd_change_display_size(vqState* L) {
    const int count = rt_check_arg_count(L, 2, 3);
    const vqObjectLock<vqDisplay> held = display_lock_current();
    vqDisplay& display = *held.get();
    const vqSize old_size = bgpic_script_set(*display.bgpic).size;
    const auto side = [L](int index, int32_t whole) {
        return to_int32(rt_get_number_or_percent(L, index, whole, vqPercentRange::Unlimited).value);
    };
    const vqSize wanted = {side(1, old_size.width), side(2, old_size.height)};

    const vqPoint given = bgpic_parse_xy_options(L, 3);
    const auto coordinate = [](int32_t value, int32_t now) {
        return value == POSITION_NOT_GIVEN ? POSITION_CENTER : value == KEEPPOSITION ? now : value;
    };
    const bool smooth =
        count == 3 && (vm_type(L, 3) == VM_TYPE_TABLE ? rt_opt_bool(L, 3, "smooth").value_or(false)
                                                      : vm_check_int(L, 3) != 0);
    const vqSize size = VQ_TRY(gfx_resolve_keep_aspect(old_size, wanted));
    return display_resize(display, {.position = {coordinate(given.x, display.position.x),
                                                 coordinate(given.y, display.position.y)},
                                    .size = size,
                                    .smooth = smooth,
                                    .quiet = !display.is_open()});
}

// SetDisplayAttributes(options)
int cmd_set_display_attributes(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    vm_check_table(L, 1);
    const vqObjectLock<vqDisplay> held = display_lock_current();
    return display_reconfigure(L, 1, *held.get());
}

// ChangeDisplayMode(mode[, width, height])
int cmd_change_display_mode(vqState* L) {
    rt_check_arg_count(L, 1, 3);
    const int32_t mode = vm_check_int(L, 1);
    if (mode == DISPMODE_WINDOWED)
        return display_switch_mode(false, {});
    if (mode != DISPMODE_FULLSCREEN)
        return ERR_WRONG_USAGE;
    const vqSize size = {vm_opt_int(L, 2, 0), vm_opt_int(L, 3, 0)};
    return size.empty() ? ERR_WRONG_USAGE : display_switch_mode(true, size);
}

constexpr vqLibReg COMMANDS[] = {
    {"ChangeDisplaySize", cmd_change_display_size},
    {"SetTitle", cmd_set_title},
    {"MoveDisplay", cmd_move_display},
    {"HideDisplay", cmd_hide_display},
    {"ShowDisplay", cmd_show_display},
    {"SetDisplayAttributes", cmd_set_display_attributes},
    {"CreateDisplay", cmd_create_display},
    {"FreeDisplay", cmd_free_display},
    {"OpenDisplay", cmd_open_display},
    {"CloseDisplay", cmd_close_display},
    {"SelectDisplay", cmd_select_display},
    {"ActivateDisplay", cmd_activate_display},
    {"ChangeDisplayMode", cmd_change_display_mode},
};

constexpr vqConstantDef CONSTANTS[] = {
    {"DISPSTATE_OPEN", vqDisplayState::Open},
    {"DISPSTATE_CLOSED", vqDisplayState::Closed},
    {"DISPSTATE_MINIMIZED", vqDisplayState::Minimized},
    {"DISPMODE_FULLSCREEN", DISPMODE_FULLSCREEN},
    {"DISPMODE_WINDOWED", DISPMODE_WINDOWED},
    {"SCALEMODE_NONE", vqScaleMode::None},
    {"SCALEMODE_AUTO", vqScaleMode::Auto},
    {"SCALEMODE_LAYER", vqScaleMode::Layer},
    {"KEEPPOSITION", KEEPPOSITION},
};

} // namespace

vqError display_library_open(vqState* L) {
    rt_register_library(L, "display", COMMANDS, CONSTANTS);
    rt_register_attributes(vqObjectType::Display, display_attribute,
                           [] { return display_list().size(); });
    return VQ_OK;
}
