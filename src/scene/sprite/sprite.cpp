/*
 * Keeps the list of sprites, with lookup by id and the rules that tie links to their sources.
 * Freeing a sprite takes it off the pictures and removes the links to it first, while a lock on it
 * stops the whole deletion. New sprites start as an entry in the list and then receive their
 * frames.
 */
#include "scene/sprite/sprite.h"

#include <algorithm>

#include "runtime/arguments.h"

namespace {

vqObjectList<vqSprite> sprites(ERR_SPRITE_NOT_FOUND);

void sprite_delete(const vqSprite& sprite) {
    std::vector<const vqSprite*> doomed;
    // The links are collected first because removing one while walking the list would disturb the
    // walk.
    for (const vqSprite& link : sprites.all())
        if (link.has_source(sprite))
            doomed.push_back(&link);
    doomed.push_back(&sprite);

    for (const vqSprite* victim : doomed) {
        for (vqBGPic& bgpic : bgpic_list().all())
            sprite_hide(bgpic, *victim);
        sprites.remove(victim->id);
    }
}

} // namespace

bool vqSprite::has_source(const vqSprite& sprite) const {
    return std::ranges::count(sources, &sprite, &std::shared_ptr<vqSprite>::get) > 0;
}

void sprite_free_all() { sprites.clear(); }

size_t sprite_count() { return sprites.size(); }

vqResult<vqSprite*> sprite_find(vqObjectId id) { return sprites.require(id); }

std::shared_ptr<vqSprite> sprite_share(const vqSprite& sprite) { return sprites.share(sprite); }

vqSprite& sprite_node_create(vqObjectId id, vqFrames frames) {
    vqSprite& sprite = sprites.add(id);
    // Assigns only the frames part, so what the list set on the new entry, such as its id, stays.
    static_cast<vqFrames&>(sprite) = std::move(frames);
    return sprite;
}

vqError sprite_free_by_id(vqObjectId id) {
    // A moving link locks its sources, so no link that goes with the sprite can be locked.
    if (const vqSprite* sprite = sprites.find(id)) {
        VQ_TRY(object_check_unlocked(*sprite));
        sprite_delete(*sprite);
    }
    return VQ_OK;
}

bool sprite_is_linked(const vqSprite& sprite) {
    return sprite.is_link() || std::ranges::any_of(sprites.all(), [&](const vqSprite& link) {
               return link.has_source(sprite);
           });
}

void sprite_recreate_all() {
    for (vqSprite& sprite : sprites.all())
        frames_realize(sprite);
}

vqResult<vqPicture> sprite_frame_arg(vqState* L, int index) {
    const vqSprite& sprite = *VQ_TRY(sprite_find(rt_get_object_id_arg(L, index)));
    const int32_t frame = VQ_TRY(frames_index_of(sprite, rt_opt_int_arg(L, index + 1, 1)));
    return sprite.image(frame);
}
