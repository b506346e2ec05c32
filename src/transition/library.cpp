/*
 * Reads the arguments of the transition commands into a vqFXRequest and hands it to tfx_run. Apart
 * from GetRandomFX, the commands accept the effect either as separate arguments or as one options
 * table in their place. Commands that draw an object at a position share display_object, those
 * that change a layer share change_layer, and the others add arguments and checks of their own.
 * The order of reading matters, because the table's defaults come partly from what the request
 * already holds and because reading a table can run script code.
 */
#include "transition/library.h"

#include "display/display.h"
#include "runtime/command.h"
#include "scene/layers/layer.h"
#include "transition/effect_table.h"
#include "transition/request.h"

namespace {

// The undo level when the script names none, in either form of UndoFX.
constexpr int32_t TOPMOST_MATCH = 1;

// A table counts only as the last argument.
bool has_options(vqState* L, int index) {
    // A table that is followed by more arguments does not count, and the call is then read as
    // separate arguments. For index 4 the call must have exactly four arguments.
    return vm_get_top(L) == index && vm_type(L, index) == VM_TYPE_TABLE;
}

// Returns the undo level, which only UndoFX has a use for.
int32_t tfx_parse_options(vqState* L, int table, vqFXRequest& request) {
    request.effect = {vqEffectId{rt_opt_int(L, table, "type").value_or(FX_RANDOMEFFECT)},
                      rt_opt_int(L, table, "speed").value_or(NORMALSPEED),
                      rt_opt_int(L, table, "parameter").value_or(RANDOMPARAMETER)};
    const int32_t undo_level = rt_opt_int(L, table, "undolevel").value_or(TOPMOST_MATCH);
    // dx and dy default to the position that the request already has, so a caller with a position
    // must store it before parsing. With 10, 20 stored and a table that has only dx = 50, the
    // result is 50, 20.
    request.position = {rt_opt_int(L, table, "dx").value_or(request.position.x),
                        rt_opt_int(L, table, "dy").value_or(request.position.y)};
    request.with_layers = rt_opt_bool(L, table, "layers").value_or(false);
    request.force_layer_mode = rt_opt_bool(L, table, "forcerealtimelayers").value_or(false);
    request.async = rt_opt_bool(L, table, "async").value_or(false);
    return undo_level;
}

// Takes three arguments in a row from `index`, and each one falls back to its own default.
vqEffectSettings read_effect_args(vqState* L, int index) {
    return {vqEffectId{rt_opt_int_arg(L, index, FX_RANDOMEFFECT)},
            rt_opt_int_arg(L, index + 1, NORMALSPEED),
            rt_opt_int_arg(L, index + 2, RANDOMPARAMETER)};
}

// Reads either form, and returns whether it was the table.
bool read_effect(vqState* L, int index, vqFXRequest& request) {
    // False tells the caller that whatever follows the three effect arguments is still its own to
    // read.
    if (!has_options(L, index)) {
        request.effect = read_effect_args(L, index);
        return false;
    }
    tfx_parse_options(L, index, request);
    return true;
}

// Gives the number of results for the script: one id for an asynchronous transition, none for one
// that has played to its end.
int run(vqState* L, const vqFXRequest& request) {
    const std::optional<vqObjectId> handle = VQ_TRY(tfx_run(request));
    return handle ? rt_return_id(L, *handle) : 0;
}

int display_object(vqState* L, vqObjectType kind) {
    rt_check_arg_count(L, 3, 6);
    vqFXRequest request = {.kind = kind, .id = rt_get_object_id_arg(L, 1)};
    request.position = rt_get_point_args(L, 2);
    read_effect(L, 4, request);
    return run(L, request);
}

vqError read_emulation(vqState* L, int table, vqFXRequest& request) {
    // Without bgpicemu a bgpic field is ignored; with it the field is required.
    if (!rt_opt_bool(L, table, "bgpicemu").value_or(false))
        return VQ_OK;
    const std::optional<vqObjectId> id = rt_opt_object_id(L, table, "bgpic");
    if (!id)
        return ERR_TOO_FEW_ARGUMENTS;
    // The request shares ownership, so the picture lives on while the request or a stage made from
    // it holds it.
    request.emulated_bgpic = bgpic_list().share(*VQ_TRY(bgpic_find(*id)));
    return VQ_OK;
}

int change_layer(vqState* L, vqObjectType kind) {
    rt_check_arg_count(L, 1, 4);
    vqFXRequest request = {.kind = kind, .id = {layers_check_layer_arg(L, 1)}};
    if (!read_effect(L, 2, request))
        return run(L, request);
    // Emulation applies only when a layer is to be shown, and only the table form gets this far.
    if (kind == vqObjectType::Layer)
        VQ_TRY(read_emulation(L, 2, request));
    // The table's script code may have moved the layer of that name.
    if (vm_type(L, 1) == VM_TYPE_STRING)
        request.id = {layers_check_layer_arg(L, 1)};
    return run(L, request);
}

// DisplayBrushFX(id, x, y[, effect, speed, parameter or options])
int cmd_display_brush_fx(vqState* L) { return display_object(L, vqObjectType::Brush); }

// DisplayTextObjectFX(id, x, y[, effect, speed, parameter or options])
int cmd_display_text_object_fx(vqState* L) { return display_object(L, vqObjectType::TextObject); }

// DisplayTransitionFX(id[, effect, speed, parameter or options])
int cmd_display_transition_fx(vqState* L) {
    rt_check_arg_count(L, 1, 4);
    vqFXRequest request = {.kind = vqObjectType::BGPic, .id = rt_get_object_id_arg(L, 1)};
    read_effect(L, 2, request);
    // Only a table can set `async`, so the form with separate arguments never ends here.
    if (request.async)
        return ERR_WRONG_USAGE;
    request.window_position = bgpic_parse_xy_options(L, 2);
    return run(L, request);
}

// DisplayBGPicPartFX(id, x, y, width, height[, effect, speed, parameter, dx, dy, layers or
// options])
int cmd_display_bgpic_part_fx(vqState* L) {
    rt_check_arg_count(L, 5, 11);
    vqFXRequest request = {.kind = vqObjectType::BGPicPart, .id = rt_get_object_id_arg(L, 1)};
    // `from` keeps the source corner, because the position may be replaced by the destination.
    // With x = 10, y = 20 and dx = 100 the part is still cut at 10, 20 but goes to 100, 20.
    const vqPoint from = request.position = rt_get_point_args(L, 2);
    request.part = rect_at(from, rt_get_size_args(L, 4));
    if (!read_effect(L, 6, request)) {
        // Arguments 6 to 8 were the effect; 9 to 11 are what the table form takes from dx, dy and
        // layers.
        request.position = {rt_opt_int_arg(L, 9, from.x), rt_opt_int_arg(L, 10, from.y)};
        request.with_layers = rt_opt_int_arg(L, 11, 0) != 0;
    }
    // Tested after both forms have been read, since either can set with_layers.
    if (request.with_layers && !current_output.display->layers_on)
        return ERR_WRONG_USAGE;
    return run(L, request);
}

// UndoFX(type, id[, effect, speed, parameter, level or options])
int cmd_undo_fx(vqState* L) {
    rt_check_arg_count(L, 2, 6);
    if (!current_output.display->layers_on)
        return ERR_LAYERS_REQUIRED;
    const vqObjectType type{rt_get_int_arg(L, 1)};
    const vqObjectId id = rt_get_object_id_arg(L, 2);
    // Undoing is the removal of the layer found below, so it plays in reverse just as
    // RemoveLayerFX does.
    vqFXRequest request = {.kind = vqObjectType::RemoveLayer};
    int32_t level;
    // read_effect would drop the undo level, which is argument 6 or the table's undolevel.
    if (has_options(L, 3)) {
        level = tfx_parse_options(L, 3, request);
    } else {
        request.effect = read_effect_args(L, 3);
        level = rt_opt_int_arg(L, 6, TOPMOST_MATCH);
    }
    // The search follows the reading of the options, so script code run by the table cannot make
    // the position found here out of date.
    const vqLayer* layer = layer_find_by_id(type, id, level);
    if (!layer)
        return ERR_OBJECT_NOT_FOUND;
    request.id = {layers_get_position(*layer)};
    return run(L, request);
}

// ShowLayerFX(layer[, effect, speed, parameter or options])
int cmd_show_layer_fx(vqState* L) { return change_layer(L, vqObjectType::Layer); }

// HideLayerFX(layer[, effect, speed, parameter or options])
int cmd_hide_layer_fx(vqState* L) { return change_layer(L, vqObjectType::HideLayer); }

// RemoveLayerFX(layer[, effect, speed, parameter or options])
int cmd_remove_layer_fx(vqState* L) { return change_layer(L, vqObjectType::RemoveLayer); }

// GetRandomFX(for objects)
int cmd_get_random_fx(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // The flag is inverted: an argument of 0 passes true, any other number false.
    return rt_return_number(L, tfx_random_effect(rt_get_int_arg(L, 1) == 0));
}

constexpr vqLibReg COMMANDS[] = {
    {"DisplayBrushFX", cmd_display_brush_fx},
    {"DisplayTextObjectFX", cmd_display_text_object_fx},
    {"DisplayTransitionFX", cmd_display_transition_fx},
    {"DisplayBGPicPartFX", cmd_display_bgpic_part_fx},
    {"UndoFX", cmd_undo_fx},
    {"ShowLayerFX", cmd_show_layer_fx},
    {"HideLayerFX", cmd_hide_layer_fx},
    {"RemoveLayerFX", cmd_remove_layer_fx},
    {"GetRandomFX", cmd_get_random_fx},
};

// Each VQ_EFFECT row becomes a name and its number. The compass names are aliases that share the
// numbers of the FX_SCROLL constants.
constexpr vqConstantDef CONSTANTS[] = {
#define VQ_EFFECT(id, name) {#name, id},
#include "transition/effect_ids.def"
#undef VQ_EFFECT
    {"SCROLLWEST", FX_SCROLLLEFT},        {"SCROLLEAST", FX_SCROLLRIGHT},
    {"SCROLLNORTH", FX_SCROLLTOP},        {"SCROLLSOUTH", FX_SCROLLBOTTOM},
    {"RANDOMPARAMETER", RANDOMPARAMETER},
};

} // namespace

void transitionfx_library_open(vqState* L) {
    rt_register_library(L, "transitionfx", COMMANDS, CONSTANTS);
}
