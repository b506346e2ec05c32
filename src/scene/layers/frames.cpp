// The frame that an anim layer shows.
#include "image/renderer.h"
#include "scene/layers/layer.h"

// Turns a frame number counted from 1 into an index counted from 0. With five frames, 3 gives 2,
// LAST gives 4, and NEXT at index 4 wraps round to 0.
vqResult<int32_t> layer_choose_frame(int32_t frame, int32_t current_index, int32_t frame_count) {
    constexpr int32_t NEXT = 0;
    constexpr int32_t LAST = -1;
    if (frame < LAST || frame > frame_count || frame_count < 1)
        return ERR_FRAME_RANGE;
    return frame == NEXT ? (current_index + 1) % frame_count
                         : (frame == LAST ? frame_count : frame) - 1;
}

vqResult<vqRect> layer_set_frame(vqLayer& layer, vqPoint position, int32_t frame) {
    VQ_TRY(layers_check_command());
    if (layer.type != vqObjectType::Anim)
        return ERR_NOT_ANIM_LAYER;
    // Copied now, because the rebuild may replace the display request.
    const vqRect before = layer.display->screen;
    // The type check above allows the cast. Working on a copy leaves the base request untouched if
    // the frame is refused.
    auto request = static_cast<const vqImageRequest&>(*layer.base);
    request.frame = VQ_TRY(layer_choose_frame(frame, request.frame, request.frame_count));
    request.given =
        rect_at(layer_position_or(position, request.given.origin()), request.given.size());
    VQ_TRY(layer_rebuild(layer, layer.type, layer.object_id(), request, layer.transform));
    return rect_unite(before, layer.display->screen);
}
