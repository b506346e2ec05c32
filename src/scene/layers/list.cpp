// A picture's list of layers: finding, making and removing them.
#include <algorithm>

#include "base/text.h"
#include "display/async_draw.h"
#include "display/display.h"
#include "image/brush.h"
#include "scene/anim/anim.h"
#include "scene/layers/layer.h"
#include "scene/repaint.h"
#include "scene/sprite/sprite.h"
#include "scene/text/text_object.h"

namespace {

vqLayerRemovalHook removal_hook = [](vqBGPic&, const vqLayer&) {};

auto find_layer(const vqBGPic& bgpic, const vqLayer& layer) {
    return std::ranges::find(bgpic.layers, &layer, &std::shared_ptr<vqLayer>::get);
}

template <typename Predicate>
bool any_layer(Predicate matches) {
    return std::ranges::any_of(bgpic_list().all(), [&](const vqBGPic& bgpic) {
        return std::ranges::any_of(bgpic.layers,
                                   [&](const auto& layer) { return matches(*layer); });
    });
}

vqError take_options(vqLayer& layer, const vqLayerOptions& options) {
    layer.hidden |= options.hidden;
    layer.transparency = options.transparency;
    layer.tint = options.tint;
    layer.tint_colour = options.tint_colour;
    return layer_set_name(layer, options.name);
}

// What a rebuild keeps.
void take_over(vqLayer& layer, const vqLayer& old) {
    layer.name = old.name;
    layer.transparency = old.transparency;
    layer.tint = old.tint;
    layer.tint_colour = old.tint_colour;
    layer.no_clip_transform = old.no_clip_transform;
    layer.base->clip = old.base->clip;
}

void apply_anchor(vqLayer& layer) {
    vqDrawRequest& request = *layer.base;
    const vqPoint offset =
        layer.type == vqObjectType::Line ? vqPoint{} : layer.anchor.offset_in(request.given.size());
    request.anchored = request.given.origin() - offset;
    request.screen = request.screen.moved_by(-offset);
}

bool needs_display_request(const vqDisplay& display, const vqBGPic& target) {
    return layers_are_scaled(display) &&
           (&target == display.bgpic || &target == asyncdraw_query_any());
}

// Returns whether the layer went under another one, or to the very bottom.
bool insert(vqBGPic& bgpic, std::shared_ptr<vqLayer> layer, const vqDrawOrder& order) {
    const int32_t position = order.options && order.options->insert_position > 0
                                 ? order.options->insert_position
                                 : order.position;
    const bool placed = position >= 1 && position <= std::ssize(bgpic.layers) + 1;
    bgpic.layers.insert(placed ? bgpic.layers.begin() + (position - 1) : bgpic.layers.end(),
                        std::move(layer));
    return placed;
}

} // namespace

void layers_set_removal_hook(vqLayerRemovalHook hook) { removal_hook = hook; }

vqLayer* layers_get_by_position(const vqBGPic& bgpic, int32_t position) {
    const bool inside = position >= 1 && position <= std::ssize(bgpic.layers);
    return inside ? bgpic.layers[position - 1].get() : nullptr;
}

int32_t layers_get_position(const vqLayer& layer) {
    const vqBGPic& target = *current_output.target;
    const auto found = find_layer(target, layer);
    return found == target.layers.end() ? -1 : found - target.layers.begin() + 1;
}

int32_t layers_find_by_name(std::string_view name) {
    const auto& layers = current_output.target->layers;
    const auto found = std::ranges::find_if(layers, [&](const auto& layer) {
        return !layer->name.empty() && text_equal_nocase(layer->name, name);
    });
    return found == layers.end() ? 0 : found - layers.begin() + 1;
}

bool layer_is_unobscured(const vqBGPic& bgpic, const vqLayer& layer) {
    return std::none_of(find_layer(bgpic, layer), bgpic.layers.end(), [&](const auto& other) {
        return other.get() != &layer && other->is_painted() &&
               !rect_intersect(other->display->screen, layer.display->screen).empty();
    });
}

vqResult<vqLayer*> layer_create(vqObjectType type, std::shared_ptr<vqImageObject> object,
                                vqDrawRequestPtr request, const vqTransform& transform,
                                const vqDrawOrder& order) {
    const vqDisplay& display = *current_output.display;
    vqBGPic& target = *current_output.target;
    const bool replaces = order.purpose == vqDrawPurpose::Replace;

    // The layer is finished before it joins the list, so a failure leaves the scene as it was.
    const auto layer = std::make_shared<vqLayer>();
    layer->type = type;
    layer->object = std::move(object);
    layer->creation_id = layer->object_id();
    layer->hidden = order.hidden;
    layer->transform = transform;
    layer->anchor = transform.anchor;
    layer->base = layer->transformed = layer->display = std::move(request);
    layer->base->effect = {};
    layer->base->clip = target.clip;
    if (replaces)
        take_over(*layer, *order.layer);
    else if (order.options)
        VQ_TRY(take_options(*layer, *order.options));
    layer->deferred =
        !layer->hidden && display.output_kind == vqObjectType::BGPic && display.bgpic == &target;
    apply_anchor(*layer);

    if (!transform.matrix.is_identity())
        VQ_TRY(layer_render_transformed(*layer));
    else if (needs_display_request(display, target))
        VQ_TRY(layer_rescale(*layer));
    target.layers_changed = true;

    if (replaces) {
        *order.layer = std::move(*layer);
        asyncdraw_broadcast_changed(*order.layer);
        return order.layer;
    }
    const bool placed = insert(target, layer, order);
    const bool rendered = layer->display != layer->base && !order.quiet;
    if (!layer->hidden && (placed || rendered || layer->tint != 0 || layer->transparency != 0))
        layer_redraw_area(*layer);
    return layer.get();
}

vqRect layer_remove(vqLayer& layer) {
    vqBGPic& target = *current_output.target;
    const vqRect area = layer.display->screen;
    const auto place = find_layer(target, layer);
    if (place == target.layers.end())
        return {};
    removal_hook(target, layer);
    target.layers.erase(place);
    target.layers_changed = true;
    objects_collect_garbage();
    return area;
}

vqLayer* layer_find_by_id(vqObjectType type, vqObjectId id, int32_t level) {
    for (const auto& layer : std::views::reverse(current_output.target->layers))
        if (layer->type == type && layer->creation_id == id && --level == 0)
            return layer.get();
    return nullptr;
}

vqResult<vqRect> layer_remove_by_id(vqObjectType type, vqObjectId id, int32_t level) {
    VQ_TRY(layers_check_command());
    current_output.target->layers_changed = true;
    vqLayer* layer = layer_find_by_id(type, id, level);
    if (!layer)
        return vqRect{};
    if (asyncdraw_uses_object(*layer))
        return ERR_LAYER_IN_USE;
    return layer_remove(*layer);
}

vqError layer_set_name(vqLayer& layer, std::string_view name) {
    if (name.size() > MAX_LAYER_NAME)
        return ERR_NAME_TOO_LONG;
    const int32_t holder = name.empty() ? 0 : layers_find_by_name(name);
    if (holder != 0 && layers_get_by_position(*current_output.target, holder) != &layer)
        return ERR_LAYER_NAME_TAKEN;
    layer.name = name;
    return VQ_OK;
}

void layers_free_all(vqBGPic& bgpic) {
    for (const auto& layer : bgpic.layers)
        removal_hook(bgpic, *layer);
    bgpic.layers.clear();
}

bool layer_refs_object(const vqImageObject& object) {
    return any_layer([&](const vqLayer& layer) { return layer.object.get() == &object; });
}

bool layers_use_clip_region(const vqClipRegion& region) {
    return any_layer([&](const vqLayer& layer) { return layer.base->clip.get() == &region; });
}

void layers_repoint(const vqImageObject& object, const std::shared_ptr<vqImageObject>& copy) {
    for (const vqBGPic& bgpic : bgpic_list().all()) {
        for (const auto& layer : bgpic.layers) {
            if (layer->object.get() != &object)
                continue;
            layer->object = copy;
            if (layer->effect_busy)
                asyncdraw_broadcast_changed(*layer);
        }
    }
}

void objects_collect_garbage() {
    // Pictures first: their layers may be the last to show something else.
    bgpic_purge_deleted();
    brush_purge_deleted();
    anim_collect_garbage();
    textobj_collect_garbage();
    clipregion_purge_unused();
}

void objects_recreate_all() {
    brush_recreate_all();
    bgpic_recreate_all();
    anim_recreate_all();
    sprite_recreate_all();
}

size_t layers_count(const vqBGPic& bgpic) { return bgpic.layers.size(); }

vqError layers_remove_all(vqDisplay& display, vqBGPic& target) {
    for (const auto& layer : target.layers)
        if (asyncdraw_uses_object(*layer))
            return ERR_LAYER_IN_USE;
    if (display.output_kind == vqObjectType::BGPic)
        for (const auto& layer : target.layers)
            if (layer->is_painted())
                layer_redraw_area(*layer);
    layers_free_all(target);
    target.layers_changed = true;
    objects_collect_garbage();
    return VQ_OK;
}

void layers_end_deferral(vqBGPic& bgpic) {
    for (const auto& layer : bgpic.layers)
        layer->deferred = false;
}
