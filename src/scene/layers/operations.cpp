// The commands that switch layers on, and show, order, name and remove them.
#include <cinttypes>

#include "display/async_draw.h"
#include "display/blit/blit.h"
#include "display/blit/primitives.h"
#include "display/display.h"
#include "image/output.h"
#include "image/renderer.h"
#include "platform/debug.h"
#include "runtime/command.h"
#include "scene/layers/commands.h"
#include "scene/layers/layer.h"
#include "scene/repaint.h"
#include "scene/text/text_object.h"

namespace {

vqResult<int32_t> read_position(vqState* L, int index) {
    if (vm_type(L, index) == VM_TYPE_NUMBER)
        return to_int32(vm_to_number(L, index));
    if (vm_type(L, index) != VM_TYPE_STRING)
        return error_with_arg(ERR_STRING_OR_NUMBER_EXPECTED, index);
    const std::string_view name = text_until_nul(vm_check_string(L, index));
    if (const int32_t position = layers_find_by_name(name))
        return position;
    return error_with_text(ERR_LAYER_NAME_NOT_FOUND, name);
}

int32_t layer_count() { return static_cast<int32_t>(current_output.target->layers.size()); }

void set_hidden(vqLayer& layer, bool hidden, vqPoint position) {
    current_output.target->layers_changed = true;
    layer.hidden = hidden;
    layers_refresh_rect(layer_move_to(layer, position));
}

// Makes what the layers show a part of the display's background.
void flatten(vqDisplay& display) {
    const vqRect all = rect_of(display.bgpic->current.size);
    layers_redraw_rect(display, *display.bgpic, *display.composite, all, REDRAW_NO_SPRITES);
    gfx_blt_bitmap(*display.composite, display.buffer.get(), blit_in_place(all));
}

std::string handle_text(vqObjectId id) {
    return text_format("0x%" PRIx64, static_cast<uint64_t>(id.handle));
}

void dump_layer(int32_t position, const vqLayer& layer, const vqDrawRequest& request) {
    const vqObjectId id = layer.object_id();
    const vqRect given = request.given;
    const vqRect screen = request.screen;
    plat_debug_print(text_format("(%d) %s #%d (%s / \"%s\") - X: %d (%d) - Y: %d (%d) - "
                                 "Width: %d (%d) - Height: %d (%d) - Visible: %d\n",
                                 position, object_type_name(layer.type), id.number,
                                 handle_text(id).c_str(), layer.name.c_str(), given.x, screen.x,
                                 given.y, screen.y, given.width, screen.width, given.height,
                                 screen.height, !layer.hidden));
}

} // namespace

vqResult<vqLayer*> layer_at(int32_t position) {
    if (vqLayer* layer = layers_get_by_position(*current_output.target, position))
        return layer;
    return ERR_LAYER_RANGE;
}

vqError layers_check_command() {
    const vqDisplay& display = *current_output.display;
    VQ_TRY(output_check_no_plane_selected());
    return display.layers_on ? VQ_OK : ERR_LAYERS_REQUIRED;
}

int32_t layers_check_layer_arg(vqState* L, int index) {
    const vqResult<int32_t> position = read_position(L, index);
    if (!position)
        vm_raise_error(L, position.error());
    return *position;
}

vqResult<vqLayer*> layers_iterate_arg(vqState* L, int index) {
    return layer_at(VQ_TRY(read_position(L, index)));
}

vqError layers_enable(vqDisplay& display) {
    if (asyncdraw_exists_for_display(display))
        return ERR_LAYER_SWITCH_ASYNC;
    if (display.double_buffering != vqDoubleBuffering::Off)
        return ERR_DOUBLE_BUFFER_ACTIVE;
    if (display.output_kind != vqObjectType::Display)
        return ERR_LAYER_SWITCH_OFFSCREEN;
    if (!display.bgpic->sprites.empty())
        return ERR_SPRITES_SHOWN;
    display.layers_on = true;
    return VQ_OK;
}

vqResult<vqLayer*> layer_insert_object(int32_t position, vqObjectType type, vqObjectId id,
                                       vqPoint at, bool hidden) {
    VQ_TRY(layers_check_command());
    if (position < 0)
        return ERR_INSERT_POSITION;
    if (position == 0 || position > layer_count())
        position = layer_count() + 1;

    const vqDrawOrder order = {.position = position, .hidden = hidden, .quiet = true};
    if (type == vqObjectType::TextObject) {
        const vqTextObject& text = *VQ_TRY(textobj_find(id));
        return layer_create_textobj(text, gfx_resolve_position(at, text.size), order);
    }
    if (type != vqObjectType::Brush && type != vqObjectType::Anim)
        return ERR_WRONG_USAGE;
    VQ_TRY(gfx_draw_object({.type = type, .id = id, .position = at, .order = order}));
    return layer_at(position);
}

// EnableLayers()
int cmd_enable_layers(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return layers_enable(*current_output.display);
}

// DisableLayers()
int cmd_disable_layers(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    vqDisplay& display = *current_output.display;
    if (asyncdraw_exists_for_display(display))
        return ERR_LAYER_SWITCH_ASYNC;
    if (display.output_kind != vqObjectType::Display)
        return ERR_LAYER_SWITCH_OFFSCREEN;
    if (display.has(DISPLAY_LAYER_SCALE))
        return ERR_LAYER_SCALING_ACTIVE;
    display.layers_on = false;
    return 0;
}

// ShowLayer(layer[, x[, y]])
int cmd_show_layer(vqState* L) {
    rt_check_arg_count(L, 1, 3);
    const vqPoint position = {to_int32(vm_opt_number(L, 2, USELAYERPOSITION)),
                              to_int32(vm_opt_number(L, 3, USELAYERPOSITION))};
    VQ_TRY(layers_check_command());
    vqLayer& layer = *VQ_TRY(layers_iterate_arg(L, 1));
    set_hidden(layer, false,
               gfx_resolve_position(position, layer.base->given.size(), layer.anchor));
    return 0;
}

// HideLayer(layer[, ignored])
int cmd_hide_layer(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    VQ_TRY(layers_check_command());
    set_hidden(*VQ_TRY(layers_iterate_arg(L, 1)), true, {USELAYERPOSITION, USELAYERPOSITION});
    return 0;
}

// SwapLayers(layer, layer)
int cmd_swap_layers(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const int32_t first = layers_check_layer_arg(L, 1);
    const int32_t second = layers_check_layer_arg(L, 2);
    VQ_TRY(layers_check_command());
    if (first == second)
        return ERR_WRONG_USAGE;

    vqBGPic& target = *current_output.target;
    const vqRect bounds = rect_of(target.current.size);
    const vqRect first_area = rect_intersect(VQ_TRY(layer_at(first))->display->screen, bounds);
    const vqRect second_area = rect_intersect(VQ_TRY(layer_at(second))->display->screen, bounds);
    target.layers_changed = true;
    std::swap(target.layers[first - 1], target.layers[second - 1]);
    layers_refresh_rect(rect_unite(first_area, second_area));
    return 0;
}

// InsertLayer(position, type, id, x, y[, hidden])
int cmd_insert_layer(vqState* L) {
    rt_check_arg_count(L, 5, 6);
    const int32_t position = layers_check_layer_arg(L, 1);
    const vqObjectType type{rt_get_int_arg(L, 2)};
    const vqObjectId id = rt_get_object_id_arg(L, 3);
    const vqPoint at = rt_get_point_args(L, 4);
    const bool hidden = rt_opt_int_arg(L, 6, 0) != 0;
    const vqLayer& layer = *VQ_TRY(layer_insert_object(position, type, id, at, hidden));
    if (!hidden)
        layer_redraw_area(layer);
    return 0;
}

// RemoveLayer(layer): one that does not exist is no error.
int cmd_remove_layer(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    VQ_TRY(layers_check_command());
    const vqResult<vqLayer*> layer = layers_iterate_arg(L, 1);
    if (!layer)
        return 0;
    if (asyncdraw_uses_object(**layer))
        return ERR_LAYER_IN_USE;
    layers_refresh_rect(layer_remove(**layer));
    return 0;
}

// Undo(type[, id[, level[, norepaint]]])
int cmd_undo(vqState* L) {
    const int count = rt_check_arg_count(L, 1, 4);
    const vqObjectType type{rt_get_int_arg(L, 1)};
    const vqObjectId id = count >= 2 ? rt_get_object_id_arg(L, 2) : vqObjectId{};
    const int32_t level = rt_opt_int_arg(L, 3, 1);
    const bool repaint = rt_opt_int_arg(L, 4, 0) == 0;
    const vqRect area = VQ_TRY(layer_remove_by_id(type, id, level));
    if (repaint)
        layers_refresh_rect(area);
    return 0;
}

// FreeLayers([keep])
int cmd_free_layers(vqState* L) {
    rt_check_arg_count(L, 0, 1);
    const bool keep = rt_opt_int_arg(L, 1, 1) != 0;
    VQ_TRY(layers_check_command());
    vqDisplay& display = *current_output.display;
    vqBGPic& target = *current_output.target;
    for (const auto& layer : target.layers)
        if (asyncdraw_uses_object(*layer))
            return ERR_LAYER_IN_USE;
    const bool shown = &target == display.bgpic;
    if (keep && !shown)
        return ERR_WRONG_USAGE;

    target.layers_changed = true;
    if (keep)
        flatten(display);
    layers_free_all(target);
    objects_collect_garbage();
    if (!keep && shown)
        layers_refresh_rect(rect_of(target.current.size));
    return 0;
}

// SetLayerName(position, name): position 0 is the top layer.
int cmd_set_layer_name(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const int32_t position = rt_get_int_arg(L, 1);
    const std::string_view name = text_until_nul(vm_check_string(L, 2));
    VQ_TRY(layers_check_command());
    return layer_set_name(*VQ_TRY(layer_at(position > 0 ? position : layer_count())), name);
}

// DumpLayers([mode]): 1 lists the transformed requests, 2 the display requests.
int cmd_dump_layers(vqState* L) {
    rt_check_arg_count(L, 0, 1);
    const int32_t mode = rt_opt_int_arg(L, 1, 0);
    VQ_TRY(layers_check_command());
    const auto slot = mode == 1   ? &vqLayer::transformed
                      : mode == 2 ? &vqLayer::display
                                  : &vqLayer::base;

    const vqBGPic& target = *current_output.target;
    plat_debug_print(text_format(
        "LAYER SYSTEM INFO - BGPIC: %d (%s)\nsizeof(vqLayer): %zu\nLayers: %d\n", target.id.number,
        handle_text(target.id).c_str(), sizeof(vqLayer), layer_count()));
    int32_t position = 0;
    for (const auto& layer : target.layers)
        dump_layer(++position, *layer, *(*layer.*slot));
    return 0;
}
