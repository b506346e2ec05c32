// Changing how a layer looks after it was drawn, and reading that back.
//
// A style table costs what it touches: a repaint, a move, a new rendering of the transform or, for
// a key of the layer's own kind, drawing the layer anew.
#include "display/display.h"
#include "image/output.h"
#include "runtime/command.h"
#include "scene/layers/commands.h"
#include "scene/layers/style_keys.h"
#include "scene/text/request.h"

namespace {

// What the keys that every layer has ask for. They are all read before the layer changes, since
// a read can run script code that changes the layer too.
struct Changes {
    vqTransform transform;
    bool transformed = false;
    std::optional<vqPoint> position;
    bool clipped = false;
    bool recoloured = false;

    std::optional<double> transparency;
    std::optional<double> tint;
    std::optional<uint32_t> tint_colour;
    std::optional<bool> hidden;
    std::optional<vqClipRegionPtr> clip; // null for none
    std::optional<bool> no_clip_transform;
};

// A wanted side and a factor exclude each other: the one given last resets the other.
struct Side {
    const char* scale_key;
    const char* size_key;
    double& scale;
    int32_t& size;
};

vqResult<bool> read_scale_and_rotation(vqState* L, int table, vqTransform& transform) {
    const Side sides[] = {{"scalex", "width", transform.scale.x, transform.size.width},
                          {"scaley", "height", transform.scale.y, transform.size.height}};
    bool changed = false;
    for (const Side& side : sides) {
        if (const auto scale = rt_opt_number(L, table, side.scale_key);
            scale && *scale != side.scale) {
            side.scale = *scale;
            side.size = 0;
            changed = true;
        }
    }
    for (const Side& side : sides) {
        if (const auto size =
                rt_opt_number_or_percent(L, table, side.size_key, 0, vqPercentRange::Unlimited)) {
            side.scale = size->relative ? size->value : 1;
            side.size = size->relative ? 0 : to_int32(size->value);
            changed = true;
        }
    }
    if (const auto angle = style_opt_int(L, table, "rotate");
        angle && *angle != transform.rotation) {
        transform.rotation = *angle % 360;
        changed = true;
    }
    for (const Side& side : sides)
        if (side.size < 0 || side.scale == 0)
            return ERR_SIZE_NOT_POSITIVE;
    if (changed)
        transform.given_matrix.reset();
    return changed;
}

// Whether it has changed.
vqResult<bool> read_transform(vqState* L, int table, vqTransform& transform) {
    const auto elements = rt_opt_matrix(L, table, "transform");
    if (!elements)
        return read_scale_and_rotation(L, table, transform);
    transform = {.given_matrix = VQ_TRY(xform_checked_matrix(*elements)),
                 .smooth = transform.smooth,
                 .anchor = transform.anchor};
    return true;
}

// A new anchor keeps the given point where it is, so the object shifts around it.
vqResult<std::optional<vqPoint>> read_position(vqState* L, int table, vqPoint given,
                                               vqAnchor& anchor) {
    const bool anchored_x = VQ_TRY(xform_read_anchor(L, table, "anchorx", anchor.x));
    const bool anchored_y = VQ_TRY(xform_read_anchor(L, table, "anchory", anchor.y));
    const std::optional<int32_t> x = style_opt_int(L, table, "x");
    const std::optional<int32_t> y = style_opt_int(L, table, "y");
    if (!anchored_x && !anchored_y && !x && !y)
        return std::nullopt;
    return vqPoint{x.value_or(anchored_x ? given.x : USELAYERPOSITION),
                   y.value_or(anchored_y ? given.y : USELAYERPOSITION)};
}

std::optional<double> read_level(vqState* L, int table, const char* key) {
    const auto amount = rt_opt_number_or_percent(L, table, key, 255, vqPercentRange::UpTo100);
    return amount ? std::optional(amount->value) : std::nullopt;
}

void read_colouring(vqState* L, int table, Changes& changes) {
    changes.transparency = read_level(L, table, "transparency");
    changes.tint = read_level(L, table, "tint");
    changes.tint_colour = style_opt_uint(L, table, "tintcolor");
    changes.hidden = style_opt_bool(L, table, "hidden");
}

vqError read_clipping(vqState* L, int table, Changes& changes) {
    const std::optional<vqObjectId> id = rt_opt_object_id(L, table, "clipregion");
    if (id == NO_CLIP_REGION)
        changes.clip = nullptr;
    else if (id)
        changes.clip = VQ_TRY(clipregion_find(*id));
    changes.no_clip_transform = style_opt_bool(L, table, "nocliptransform");
    return VQ_OK;
}

// Unless a key is refused.
vqResult<Changes> read_common_keys(vqState* L, int table, const vqLayer& layer,
                                   const vqRedrawing& redrawing) {
    Changes changes = {layer.transform};
    changes.transformed = VQ_TRY(read_transform(L, table, changes.transform));
    const vqPoint given = (redrawing.request ? redrawing.request : layer.base)->given.origin();
    changes.position = VQ_TRY(read_position(L, table, given, changes.transform.anchor));
    if (changes.position && redrawing.cursor)
        return ERR_WRONG_USAGE;
    changes.transform.smooth =
        style_opt_bool(L, table, "smoothscale").value_or(layer.transform.smooth);
    read_colouring(L, table, changes);
    VQ_TRY(read_clipping(L, table, changes));
    return changes;
}

// Whether it differs.
bool change_level(uint8_t& level, std::optional<double> wanted) {
    if (!wanted || to_int32(*wanted) == level)
        return false;
    level = xform_clamp_level(*wanted);
    return true;
}

// What needs no rendering goes straight into the layer. Notes in `changes` whether the layer needs
// a repaint, and whether its clipping was spoken of.
void take_common_keys(vqLayer& layer, Changes& changes) {
    bool changed = change_level(layer.transparency, changes.transparency);
    changed |= change_level(layer.tint, changes.tint);
    if (changes.tint_colour)
        changed |= std::exchange(layer.tint_colour, *changes.tint_colour) != *changes.tint_colour;
    layer.hidden = changes.hidden.value_or(layer.hidden);
    changes.recoloured = changed || changes.hidden.has_value();

    if (changes.clip && !*changes.clip)
        layer.base->clip = layer.transformed->clip = layer.display->clip = nullptr;
    else if (changes.clip)
        layer.base->clip = *changes.clip;
    layer.no_clip_transform = changes.no_clip_transform.value_or(layer.no_clip_transform);
    changes.clipped = changes.clip.has_value() || changes.no_clip_transform.has_value();
    layer.anchor = layer.transform.anchor = changes.transform.anchor;
}

vqError rebuild(vqLayer& layer, const vqRedrawing& redrawing, const Changes& changes) {
    if (!redrawing.request)
        return VQ_OK;
    vqRect& given = redrawing.request->given;
    if (redrawing.cursor) {
        VQ_TRY(text_check_cursor(*redrawing.cursor));
        given.x = AT_CURSOR;
    } else if (changes.position) {
        given = rect_at(layer_position_or(*changes.position, given.origin()), given.size());
    }
    return layer_rebuild(layer, redrawing.type, redrawing.id, *redrawing.request,
                         changes.transform);
}

vqError adjust(vqLayer& layer, const Changes& changes) {
    const vqSize size = layer.base->given.size();
    if (changes.position)
        layer_move_to(layer, gfx_resolve_position(*changes.position, size, layer.anchor));

    // A request of its own has its own transformed copy of the clip region.
    const bool stale_clip = changes.clipped && layer.base->clip && layer.display != layer.base;
    if (!changes.transformed && !stale_clip)
        return VQ_OK;
    // A transform that cannot be rendered is not kept, so the layer goes on matching its image.
    const vqTransform before = std::exchange(layer.transform, changes.transform);
    xform_update_for_size(layer.transform, size);
    const vqError error = layer_render_transformed(layer);
    if (error != VQ_OK)
        layer.transform = before;
    return error;
}

// A layer of an output that script code in the table has left is passed over, as one that is not
// there: its picture is no longer what the display draws into.
vqError layer_apply_style(vqState* L, vqLayer& layer, int table, const vqHeldOutput& output) {
    vm_check_table(L, table);
    const vqRedrawing redrawing = VQ_TRY(layer_read_kind_keys(L, table, layer));
    Changes changes = VQ_TRY(read_common_keys(L, table, layer, redrawing));
    if (!output.stands())
        return VQ_OK;
    const auto acting = output.install();
    take_common_keys(layer, changes);
    const bool adjusts = changes.position || changes.transformed || changes.clipped;
    if (redrawing.changed || !(adjusts || changes.recoloured))
        return rebuild(layer, redrawing, changes);
    return adjust(layer, changes);
}

// The pairs of a layer and a table from `first` to the top of the stack. A layer that does not
// exist is passed over. The layers are those of the output at the start, which the tables' script
// code may leave; from then on every layer is passed over.
vqError layers_set_style_args(vqState* L, int first) {
    VQ_TRY(layers_check_command());
    const vqHeldOutput output;
    vqDamageList damage;
    vqError error = VQ_OK;
    for (int index = first, last = vm_get_top(L); index < last && error == VQ_OK; index += 2) {
        if (!output.stands())
            break;
        const vqResult<vqLayer*> found = [&] {
            const auto acting = output.install();
            return layers_iterate_arg(L, index);
        }();
        if (!found)
            continue;
        // Reading the table can run a script's metamethods, which may remove the layer.
        const std::shared_ptr<vqLayer> layer = (*found)->shared_from_this();
        damage.push_back(layer->display->screen);
        error = layer_apply_style(L, *layer, index + 1, output);
        damage.push_back(layer->display->screen);
    }
    output.changed_layers();
    {
        // The display repaints what it shows now.
        const auto repainting = output.install();
        layers_refresh_rects(std::move(damage));
    }
    objects_collect_garbage();
    return error;
}

// Pushes the layer argument and a style table with the further arguments under these keys.
void push_shorthand(vqState* L, int first_arg, std::initializer_list<const char*> keys) {
    const int count = vm_get_top(L);
    vm_push_value(L, 1);
    vm_new_table(L);
    for (int index = first_arg; const char* key : keys) {
        if (index > count)
            break;
        vm_push_value(L, index++);
        vm_set_field(L, -2, key);
    }
}

int shorthand(vqState* L, int required, std::initializer_list<const char*> keys) {
    const int count = rt_check_arg_count(L, 1 + required, 1 + static_cast<int>(keys.size()));
    push_shorthand(L, 2, keys);
    return layers_set_style_args(L, count + 1);
}

void write_common_keys(vqState* L, const vqLayer& layer) {
    const vqTransform& transform = layer.transform;
    const auto [a, b, c, d] = transform.given_matrix.value_or(vqMatrix{});
    const std::pair<const char*, double> geometry[] = {
        {"x", layer.base->given.x},      {"y", layer.base->given.y},
        {"width", transform.size.width}, {"height", transform.size.height},
        {"rotate", transform.rotation},  {"scalex", transform.scale.x},
        {"scaley", transform.scale.y},   {"anchorx", layer.anchor.x},
        {"anchory", layer.anchor.y},     {"smoothscale", transform.smooth},
    };
    for (const auto& [key, value] : geometry)
        rt_table_set_number(L, key, value);
    rt_table_set_numbers(L, "transform", std::array{a, b, c, d});
    rt_table_set_int(L, "transparency", layer.transparency);
    rt_table_set_int(L, "tint", layer.tint);
    rt_table_set_int(L, "tintcolor", layer.tint_colour);
    rt_table_set_int(L, "hidden", layer.hidden);
    rt_table_set_id(L, "clipregion", clipregion_id(layer.base->clip));
    rt_table_set_string(L, "group", "");
    rt_table_set_string(L, "name", layer.name);
}

} // namespace

// SetLayerStyle(layer, table[, layer, table ...])
int cmd_set_layer_style(vqState* L) {
    rt_check_arg_count(L, 2, ANY_ARG_COUNT);
    return layers_set_style_args(L, 1);
}

// GetLayerStyle(layer)
int cmd_get_layer_style(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const int32_t position = layers_check_layer_arg(L, 1);
    VQ_TRY(layers_check_command());
    const vqLayer& layer = *VQ_TRY(layer_at(position));
    vm_new_table(L);
    layer_write_kind_keys(L, layer);
    write_common_keys(L, layer);
    return 1;
}

// SetLayerAnchor(layer, x, y)
int cmd_set_layer_anchor(vqState* L) { return shorthand(L, 2, {"anchorx", "anchory"}); }

// RotateLayer(layer, angle[, smooth])
int cmd_rotate_layer(vqState* L) { return shorthand(L, 1, {"rotate", "smoothscale"}); }

// ScaleLayer(layer, width, height[, smooth])
int cmd_scale_layer(vqState* L) { return shorthand(L, 2, {"width", "height", "smoothscale"}); }

// SetLayerTint(layer, colour, level)
int cmd_set_layer_tint(vqState* L) { return shorthand(L, 2, {"tintcolor", "tint"}); }

// SetLayerTransparency(layer, level)
int cmd_set_layer_transparency(vqState* L) { return shorthand(L, 1, {"transparency"}); }

// TransformLayer(layer, a, b, c, d[, smooth])
int cmd_transform_layer(vqState* L) {
    const int count = rt_check_arg_count(L, 5, 6);
    push_shorthand(L, 6, {"smoothscale"});
    vm_new_table(L);
    for (int element = 0; element < 4; ++element) {
        vm_push_value(L, 2 + element);
        vm_raw_seti(L, -2, element);
    }
    vm_set_field(L, -2, "transform");
    return layers_set_style_args(L, count + 1);
}
