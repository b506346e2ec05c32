// Move queues: a frame of a scene as a list of layer actions, carried out with a single repaint.
#include "display/async_draw.h"
#include "display/display.h"
#include "image/renderer.h"
#include "runtime/command.h"
#include "scene/anim/anim.h"
#include "scene/layers/commands.h"
#include "scene/layers/layer.h"

namespace {

using enum vqObjectType;

constexpr size_t MAX_QUEUE_ENTRIES = 512;

struct vqMoveEntry {
    vqObjectType action = None;
    vqObjectId object; // or a layer's position
    vqPoint position;
    int32_t detail = 0; // a frame, an insert position, an undo level, or whether to hide
    vqObjectType undone = None;
};

struct vqMoveQueue : vqListedObject {
    std::vector<vqMoveEntry> entries;
};

vqObjectList<vqMoveQueue> queues(ERR_MOVE_QUEUE_NOT_FOUND);

bool names_layer(vqObjectType action) {
    return action == Layer || action == HideLayer || action == RemoveLayer || action == NextFrame2;
}

// These find their layer by what it shows, once the other actions are done.
bool names_object(vqObjectType action) {
    return !names_layer(action) && action != InsertBrush && action != Undo;
}

vqObjectType shown_type(vqObjectType action) {
    return action == NextFrame                       ? Anim
           : action == HideBrush                     ? Brush
           : action == Brush || action == TextObject ? action
                                                     : None;
}

vqMoveEntry read_entry(vqState* L) {
    vqMoveEntry entry = {vqObjectType{rt_get_int_arg(L, 2)}};
    if (entry.action == Undo) {
        entry.undone = vqObjectType{rt_get_int_arg(L, 3)};
        entry.object = rt_get_object_id_arg(L, 4);
        const int32_t level = rt_opt_int_arg(L, 5, 0);
        entry.detail = level == 0 ? 1 : level;
        return entry;
    }
    entry.object = names_layer(entry.action) ? vqObjectId{layers_check_layer_arg(L, 3)}
                                             : rt_get_object_id_arg(L, 3);
    entry.position = {rt_opt_int_arg(L, 4, 0), rt_opt_int_arg(L, 5, 0)};
    entry.detail =
        entry.action == InsertBrush ? layers_check_layer_arg(L, 6) : rt_opt_int_arg(L, 6, 0);
    return entry;
}

// Each of the following carries an entry out, and returns the area that it has changed.

vqRect place(vqLayer& layer, const vqMoveEntry& entry) {
    if (entry.action != Layer || entry.detail == 0 || entry.detail == 1)
        layer.hidden = entry.action == Layer && entry.detail == 1;
    return layer_move_to(
        layer, gfx_resolve_position(entry.position, layer.base->given.size(), layer.anchor));
}

vqResult<vqRect> act_on(vqLayer& layer, const vqMoveEntry& entry) {
    switch (entry.action) {
    case HideLayer:
    case HideBrush:
        layer.hidden = true;
        return layer.display->screen;
    case RemoveLayer:
        if (asyncdraw_uses_object(layer))
            return ERR_LAYER_IN_USE;
        return layer_remove(layer);
    case NextFrame:
    case NextFrame2: {
        if (layer.type != Anim)
            return ERR_WRONG_USAGE;
        const vqRect area =
            VQ_TRY(layer_set_frame(layer, {USELAYERPOSITION, USELAYERPOSITION}, entry.detail));
        return rect_unite(area, place(layer, entry));
    }
    default:
        return place(layer, entry);
    }
}

vqResult<vqRect> insert(int32_t position, vqObjectType type, const vqMoveEntry& entry) {
    return VQ_TRY(layer_insert_object(position, type, entry.object, entry.position, false))
        ->display->screen;
}

vqResult<vqRect> act_on_list(const vqMoveEntry& entry) {
    if (entry.action == InsertBrush)
        return insert(entry.detail, Brush, entry);
    if (entry.action == Undo)
        return layer_remove_by_id(entry.undone, entry.object, entry.detail);
    return act_on(*VQ_TRY(layer_at(entry.object.number)), entry);
}

// For an object that no layer shows yet.
vqResult<vqRect> add_on_top(const vqMoveEntry& entry) {
    if (entry.action == Brush || entry.action == TextObject)
        return insert(0, entry.action, entry);
    if (entry.action != NextFrame)
        return ERR_WRONG_USAGE;
    const int32_t frame_count = VQ_TRY(anim_find(entry.object))->frame_count();
    VQ_TRY(gfx_draw_object({.type = Anim,
                            .id = entry.object,
                            .frame = VQ_TRY(layer_choose_frame(entry.detail, 0, frame_count)),
                            .position = entry.position,
                            .order = {.quiet = true}}));
    return current_output.target->layers.back()->display->screen;
}

vqError carry_out(const vqMoveQueue& queue, vqDamageList& damage) {
    std::vector<const vqMoveEntry*> waiting;
    for (const vqMoveEntry& entry : queue.entries) {
        if (names_object(entry.action))
            waiting.push_back(&entry);
        else
            damage.push_back(VQ_TRY(act_on_list(entry)));
    }
    // An entry goes to the lowest layer that shows its object.
    for (const auto& layer : current_output.target->layers)
        for (const vqMoveEntry*& entry : waiting)
            if (entry && layer->type == shown_type(entry->action) &&
                layer->creation_id == entry->object)
                damage.push_back(VQ_TRY(act_on(*layer, *std::exchange(entry, nullptr))));
    for (const vqMoveEntry* entry : waiting)
        if (entry)
            damage.push_back(VQ_TRY(add_on_top(*entry)));
    return VQ_OK;
}

} // namespace

void layers_cleanup() { queues.clear(); }

// AddMove(queue, action, object or layer[, x[, y[, detail]]])
// AddMove(queue, #UNDO, type, object[, level])
int cmd_add_move(vqState* L) {
    rt_check_arg_count(L, 3, 6);
    const bool fresh = vm_type(L, 1) == VM_TYPE_NIL;
    const vqObjectId id = fresh ? object_id_automatic() : rt_get_object_id_arg(L, 1);
    const vqMoveEntry entry = read_entry(L);
    vqMoveQueue* found = queues.find(id);
    vqMoveQueue& queue = found ? *found : queues.add(id);
    if (queue.entries.size() == MAX_QUEUE_ENTRIES)
        return ERR_INTERNAL_LIMIT;
    queue.entries.push_back(entry);
    return fresh ? rt_return_id(L, id) : 0;
}

// ClearMove(queue)
int cmd_clear_move(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    queues.remove(VQ_TRY(queues.require(rt_get_object_id_arg(L, 1)))->id);
    return 0;
}

// DoMove(queue)
int cmd_do_move(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    // Layers that the script has switched off come first; a selection only holds them off for its
    // time, and then what is selected is the error.
    const vqDisplay& display = *current_output.display;
    const auto& selecting = display.saved_select_state;
    if (!(selecting ? selecting->layers_on : display.layers_on))
        return ERR_LAYERS_REQUIRED;
    VQ_TRY(layers_check_command());
    const vqMoveQueue& queue = *VQ_TRY(queues.require(id));
    current_output.target->layers_changed = true;
    vqDamageList damage;
    VQ_TRY(carry_out(queue, damage));
    layers_refresh_rects(std::move(damage));
    return 0;
}

// NextFrame(layer[, x[, y[, frame]]])
int cmd_next_frame(vqState* L) {
    rt_check_arg_count(L, 1, 4);
    const int32_t position = layers_check_layer_arg(L, 1);
    const vqPoint at = {rt_opt_int_arg(L, 2, USELAYERPOSITION),
                        rt_opt_int_arg(L, 3, USELAYERPOSITION)};
    const int32_t frame = rt_opt_int_arg(L, 4, 0);
    VQ_TRY(layers_check_command());
    layers_refresh_rects({VQ_TRY(layer_set_frame(*VQ_TRY(layer_at(position)), at, frame))});
    return 0;
}
