// Sprites on screen.
#include <algorithm>

#include "display/geometry.h"
#include "image/output.h"
#include "scene/repaint.h"
#include "scene/sprite/sprite.h"

namespace {

constexpr int32_t NEXT_FRAME = 0;

// The pointer leads into the picture's vector, so adding or erasing a sprite there makes it stale.
vqSpriteInstance* instance_on(vqBGPic& bgpic, vqObjectId id) {
    const auto found = std::ranges::find(
        bgpic.sprites, id, [](const vqSpriteInstance& instance) { return instance.sprite->id; });
    return found == bgpic.sprites.end() ? nullptr : &*found;
}

void change_instance(vqSpriteInstance& instance, vqRect area, int32_t frame) {
    if (area == instance.area && frame == instance.frame)
        return;
    // The instance takes its new state before any repaint, because the repaint paints it from
    // there.
    const vqRect old_area = std::exchange(instance.area, area);
    instance.frame = frame;
    // Places that do not overlap are repainted one by one: a sprite 32 wide that goes from x 0 to
    // 100 costs two small rectangles, while a step to x 10 costs one of 42.
    if (rect_intersect(old_area, area).empty()) {
        layers_redraw_clipped(old_area);
        layers_redraw_clipped(area);
    } else {
        layers_redraw_clipped(rect_unite(old_area, area));
    }
}

} // namespace

vqError sprite_check_output() {
    VQ_TRY(output_check_nothing_selected());
    const auto [display, target] = current_output;
    return display->layers_on || !target->layers.empty() ? ERR_LAYERS_MUST_BE_OFF : VQ_OK;
}

vqResult<vqSpriteInstance*> sprite_find_instance(vqObjectId id) {
    if (vqSpriteInstance* instance = instance_on(*current_output.target, id))
        return instance;
    return id.is_automatic() ? ERR_SPRITE_NOT_SHOWN
                             : error_with_arg(ERR_NUMBERED_SPRITE_NOT_SHOWN, id.number);
}

bool sprite_is_shown(const vqSprite& sprite) {
    return std::ranges::any_of(bgpic_list().all(),
                               [&](vqBGPic& bgpic) { return instance_on(bgpic, sprite.id); });
}

vqError sprite_show(vqObjectId id, vqPoint position, int32_t frame) {
    const vqSprite& sprite = *VQ_TRY(sprite_find(id));
    if (frame < 0 || frame > sprite.frame_count())
        return ERR_FRAME_RANGE;
    const vqRect area = rect_at(gfx_resolve_position(position, sprite.size), sprite.size);

    vqBGPic& target = *current_output.target;
    if (vqSpriteInstance* instance = instance_on(target, id)) {
        // After the last frame comes the first: with 4 frames, 3 gives 4, and 4 % 4 + 1 gives 1.
        const int32_t next = instance->frame % sprite.frame_count() + 1;
        change_instance(*instance, area, frame == NEXT_FRAME ? next : frame);
    } else {
        // A sprite that was not shown has no next frame, so 0 becomes 1.
        target.sprites.push_back({sprite_share(sprite), area, std::max(frame, 1), target.clip});
        layers_redraw_clipped(area);
    }
    return VQ_OK;
}

void sprite_hide(vqBGPic& bgpic, const vqImageObject& sprite) {
    const vqSpriteInstance* instance = instance_on(bgpic, sprite.id);
    if (!instance)
        return;
    // Copied out because the erase destroys the instance. The repaint has to follow the erase, or
    // it would paint the sprite again.
    const vqRect area = instance->area;
    bgpic.sprites.erase(bgpic.sprites.begin() + (instance - bgpic.sprites.data()));
    // A picture that no display shows just loses the instance.
    if (vqDisplay* display = display_showing(bgpic))
        layers_redraw_clipped(*display, area);
}
