// The pictures of the scene's objects that a brush can be made a copy of.
#include "display/bitmap/transform.h"
#include "display/display.h"
#include "image/scene.h"
#include "scene/anim/anim.h"
#include "scene/layers/layer.h"
#include "scene/sprite/sprite.h"
#include "scene/text/text_object.h"

namespace {

// What scripts read as the transparent colour of a brush copied from a layer with a mask.
constexpr int32_t LAYER_MASK_COLOUR = 0x123456;

// Finds the layer by its position in the current output's target. A position without a layer gives
// ERR_LAYER_RANGE, a layer without a source bitmap ERR_WRONG_USAGE.
vqResult<vqBrushOriginal> layer_original(int32_t position) {
    const vqLayer* layer = layers_get_by_position(*current_output.target, position);
    if (!layer)
        return ERR_LAYER_RANGE;
    const vqDrawRequest& request = *layer->transformed;
    vqPicture picture = layer_get_source_bitmap(*layer, request);
    if (!picture.bitmap)
        return ERR_WRONG_USAGE;
    // Layers of these two types show a piece of their source, so the piece that starts at
    // request.part and has the size of request.screen is cut out. The mask tested below is then
    // the piece's.
    if (layer->type == vqObjectType::BrushPart || layer->type == vqObjectType::BGPicPart)
        picture = image_copy_region(picture, rect_at(request.part, request.screen.size()));
    return vqBrushOriginal{picture, picture.mask ? LAYER_MASK_COLOUR : NO_TRANSPARENCY};
}

} // namespace

// Only animations and sprites look at `frame`; for layers and text objects it has no effect, and
// types without a case here are an error.
vqResult<vqBrushOriginal> scene_brush_original(vqObjectType type, vqObjectId id, int32_t frame) {
    switch (type) {
    case vqObjectType::Layer:
        return layer_original(id.number);
    case vqObjectType::Anim: {
        const vqAnim& anim = *VQ_TRY(anim_find(id));
        const int32_t index = VQ_TRY(frames_index_of(anim, frame));
        const vqPicture picture = VQ_TRY(anim_get_frame(anim, index));
        return vqBrushOriginal{picture, anim.transparent_colour};
    }
    case vqObjectType::Sprite: {
        const vqSprite& sprite = *VQ_TRY(sprite_find(id));
        const int32_t index = VQ_TRY(frames_index_of(sprite, frame));
        return vqBrushOriginal{sprite.image(index), sprite.transparent_colour};
    }
    case vqObjectType::TextObject:
        // With no colour given, the second member of the result keeps its default.
        return vqBrushOriginal{VQ_TRY(textobj_find(id))->picture};
    default:
        return ERR_WRONG_USAGE;
    }
}
