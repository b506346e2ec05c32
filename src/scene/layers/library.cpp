// The layers library's table, and what GetAttribute says of a layer.
#include "display/display.h"
#include "image/renderer.h"
#include "runtime/command.h"
#include "scene/layers/commands.h"
#include "scene/layers/layer.h"
#include "scene/text/request.h"

namespace {

int anim_layer_attribute(vqState* L, const vqLayer& layer, vqAttribute attribute) {
    if (layer.type != vqObjectType::Anim)
        return ERR_NOT_ANIM_LAYER;
    const auto& request = static_cast<const vqImageRequest&>(*layer.base);
    return rt_return_number(L, attribute == ATTRNUMFRAMES  ? request.frame_count
                               : attribute == ATTRCURFRAME ? request.frame + 1
                                                           : request.frame_delay);
}

int layer_attribute(vqState* L, vqObjectId, vqAttribute attribute) {
    const int32_t position = layers_check_layer_arg(L, ATTRIBUTE_ID_ARG);
    if (!current_output.display->layers_on)
        return ERR_LAYERS_REQUIRED;
    const vqLayer* layer = layers_get_by_position(*current_output.target, position);
    if (!layer)
        return ERR_LAYER_RANGE;

    const vqRect area = layer->transformed->screen;
    switch (attribute) {
    case ATTRXPOS:
        return rt_return_number(L, area.x);
    case ATTRYPOS:
        return rt_return_number(L, area.y);
    case ATTRWIDTH:
        return rt_return_number(L, area.width);
    case ATTRHEIGHT:
        return rt_return_number(L, area.height);
    case ATTRLAYERS:
        return rt_return_number(L, bgpic_count_layers());
    case ATTRTYPE:
        return rt_return_number(L, static_cast<int32_t>(layer->type));
    case ATTRVISIBLE:
        return rt_return_number(L, !layer->hidden);
    case ATTRLAYERID:
        return rt_return_number(L, position);
    case ATTRGROUP:
        return rt_return_string(L, layer->name);
    case ATTRNUMFRAMES:
    case ATTRCURFRAME:
    case ATTRFRAMEDELAY:
        return anim_layer_attribute(L, *layer, attribute);
    case ATTRFONTASCENDER:
    case ATTRFONTDESCENDER:
    case ATTRFONTNAME:
    case ATTRFONTSIZE:
    case ATTRFONTSCALABLE:
    case ATTRFONTAA:
    case ATTRTEXT:
        if (const auto* text = dynamic_cast<const vqTextRequest*>(layer->base.get()))
            return text_request_attribute(L, *text, attribute);
        return ERR_NOT_TEXT_LAYER;
    default:
        return ERR_UNKNOWN_ATTRIBUTE;
    }
}

constexpr vqLibReg COMMANDS[] = {
    {"Undo", cmd_undo},
    {"EnableLayers", cmd_enable_layers},
    {"DisableLayers", cmd_disable_layers},
    {"SwapLayers", cmd_swap_layers},
    {"InsertLayer", cmd_insert_layer},
    {"ShowLayer", cmd_show_layer},
    {"HideLayer", cmd_hide_layer},
    {"RemoveLayer", cmd_remove_layer},
    {"SetLayerTransparency", cmd_set_layer_transparency},
    {"SetLayerLight", cmd_set_layer_tint},
    {"SetLayerTint", cmd_set_layer_tint},
    {"AddMove", cmd_add_move},
    {"ClearMove", cmd_clear_move},
    {"DoMove", cmd_do_move},
    {"FreeLayers", cmd_free_layers},
    {"NextFrame", cmd_next_frame},
    {"SetLayerName", cmd_set_layer_name},
    {"Collision", cmd_collision},
    {"DumpLayers", cmd_dump_layers},
    {"ScaleLayer", cmd_scale_layer},
    {"RotateLayer", cmd_rotate_layer},
    {"SetLayerStyle", cmd_set_layer_style},
    {"GetLayerStyle", cmd_get_layer_style},
    {"TransformLayer", cmd_transform_layer},
    {"SetLayerAnchor", cmd_set_layer_anchor},
};

} // namespace

vqError layers_library_open(vqState* L) {
    rt_register_library(L, "layers", COMMANDS);
    rt_register_attributes(vqObjectType::Layer, layer_attribute);
    return VQ_OK;
}
