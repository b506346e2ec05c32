// The sprite library's commands.
#include "display/blit/primitives.h"
#include "display/display.h"
#include "display/geometry.h"
#include "image/brush.h"
#include "kernels/colour.h"
#include "runtime/command.h"
#include "scene/anim/loading.h"
#include "scene/sprite/sprite.h"
#include "scene/text/text_object.h"

namespace {

// The arguments of CreateSprite.
constexpr int SOURCE_ARG = 3;
constexpr int GRID_ARG = 4;
constexpr int LAST_REQUIRED_GRID_ARG = 7;

// With three arguments no grid is passed on. A grid needs all of arguments 4 to 7, so a count of
// 4, 5 or 6 is refused before any of them is read.
vqResult<vqFrames> frames_of_brush(vqState* L, vqObjectId id, int count) {
    const vqBrush& brush = *VQ_TRY(brush_find(id));
    if (count == SOURCE_ARG)
        return frames_cut(brush.picture, std::nullopt);
    if (count < LAST_REQUIRED_GRID_ARG)
        return ERR_WRONG_USAGE;
    return frames_cut(brush.picture, frames_get_grid_args(L, GRID_ARG));
}

vqResult<vqFrames> frames_of_anim(vqObjectId id) {
    const vqAnim& anim = *VQ_TRY(anim_find(id));
    if (anim.is_on_disk())
        return ERR_DISK_ANIM;
    if (anim.frame_count() == 0) // a sprite always shows one of its frames
        return ERR_FRAME_RANGE;
    // A clone, since FlipSprite changes a sprite's pixels in place and the anim must keep its own.
    vqFrames frames = frames_clone(anim);
    frames.transparent_colour = NO_TRANSPARENCY;
    return frames;
}

vqResult<vqFrames> frames_of_object(vqState* L, vqObjectType type, int count) {
    const vqObjectId id = rt_get_object_id_arg(L, SOURCE_ARG);
    if (type == vqObjectType::Brush)
        return frames_of_brush(L, id, count);
    if (type != vqObjectType::Anim && type != vqObjectType::TextObject)
        return ERR_WRONG_USAGE;
    // Only a brush can be cut into a grid. For the other two a fourth argument is an error rather
    // than ignored.
    if (count > SOURCE_ARG)
        return ERR_TOO_MANY_ARGUMENTS;
    if (type == vqObjectType::Anim)
        return frames_of_anim(id);
    return frames_cut(VQ_TRY(textobj_find(id))->picture, std::nullopt);
}

// Gathers the frames of all sources first and creates the sprite last, so an error on the way
// leaves no half-built link behind.
vqError create_link(vqState* L, vqObjectId id, int count) {
    vqFrames chain;
    std::vector<std::shared_ptr<vqSprite>> sources;
    for (int index = SOURCE_ARG; index <= count; ++index) {
        const vqSprite& source = *VQ_TRY(sprite_find(rt_get_object_id_arg(L, index)));
        // Keeps links one level deep. sprite_delete relies on this when it looks for links to a
        // sprite just once.
        if (source.is_link())
            return ERR_LINK_OF_SPRITE_LINK;
        // The first source sets the size and the others must match it.
        if (!sources.empty() && source.size != chain.size)
            return ERR_SPRITE_SIZES;
        VQ_TRY(frames_check_memory(chain.frame_count() + source.frame_count(), {}));
        chain.size = source.size;
        chain.frames.insert(chain.frames.end(), source.frames.begin(), source.frames.end());
        sources.push_back(sprite_share(source));
    }
    // The list keeps the sources alive and marks the sprite as a link: is_link() is nothing but a
    // test for entries here.
    sprite_node_create(id, std::move(chain)).sources = std::move(sources);
    return VQ_OK;
}

// CreateSprite(id, type, source[, frame width, frame height, frames, frames per row[, x[, y]]])
// CreateSprite(id, SPRITE, source, ...)
int cmd_create_sprite(vqState* L) {
    const int count = rt_check_arg_count(L, 3, ANY_ARG_COUNT);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    // The old sprite goes before the source is looked up, so a link that names its own id as a
    // source does not find it.
    VQ_TRY(sprite_free_by_id(id));
    const vqObjectType type{rt_get_int_arg(L, 2)};
    if (type == vqObjectType::Sprite)
        VQ_TRY(create_link(L, id, count));
    else
        sprite_node_create(id, VQ_TRY(frames_of_object(L, type, count)));
    return rt_return_new_id(L, id);
}

// LoadSprite(id, file[, transparency or options])
int cmd_load_sprite(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const vqAnimLoadRequest request = VQ_TRY(anim_load_options(L, vqObjectType::Sprite));
    // Options are read before this, so a mistake in them leaves the old sprite in place. A file
    // that fails to load does not.
    VQ_TRY(sprite_free_by_id(id));
    rt_print_progress(MSG_LOADING_SPRITE, request.file_name);
    vqFrames frames = VQ_TRY(frames_load(request));
    // An empty sprite would break sprite_show, which takes the frame number modulo the frame
    // count.
    if (frames.frames.empty())
        return ERR_FRAME_RANGE;
    sprite_node_create(id, std::move(frames));
    rt_print_done();
    return rt_return_new_id(L, id);
}

// DisplaySprite(id, x, y[, frame])
int cmd_display_sprite(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqPoint position = rt_get_point_args(L, 2);
    const int32_t frame = rt_opt_int_arg(L, 4, 0);
    VQ_TRY(sprite_check_output());
    return sprite_show(id, position, frame);
}

// RemoveSprite(id)
int cmd_remove_sprite(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    VQ_TRY(sprite_check_output());
    const vqSprite& sprite = *VQ_TRY(sprite_find(id));
    VQ_TRY(object_check_unlocked(sprite));
    // sprite_hide passes silently over a sprite that is not there, so the error has to come from
    // here.
    VQ_TRY(sprite_find_instance(id));
    sprite_hide(*current_output.target, sprite);
    return 0;
}

// RemoveSprites([keep their pictures])
int cmd_remove_sprites(vqState* L) {
    rt_check_arg_count(L, 0, 1);
    const bool keep = rt_opt_int_arg(L, 1, 0) != 0;
    VQ_TRY(sprite_check_output());
    vqDisplay& display = *current_output.display;
    vqBGPic& bgpic = *display.bgpic;
    // All locks are checked before anything changes, so one locked sprite leaves every sprite on
    // screen.
    for (const vqSpriteInstance& instance : bgpic.sprites)
        VQ_TRY(object_check_unlocked(*instance.sprite));

    const vqRect whole = rect_of(bgpic.current.size);
    if (keep) {
        // Brings the composite buffer up to date with the sprites still in it, copies it into the
        // display's own buffer, and only then drops the instances. Cleared any earlier, they would
        // be missing from the copy.
        layers_redraw_clipped(whole);
        gfx_blt_bitmap(*display.composite, display.buffer.get(), {{}, {}, whole.size()});
        bgpic.sprites.clear();
    } else {
        // The list is emptied before the first repaint, since each repaint paints whatever
        // instances are left. The loop runs over the list that was taken out.
        for (const vqSpriteInstance& instance : std::exchange(bgpic.sprites, {}))
            layers_redraw_clipped(instance.area);
    }
    return 0;
}

// FreeSprite(id)
int cmd_free_sprite(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    VQ_TRY(sprite_find(id));
    return sprite_free_by_id(id);
}

// CopySprite(source, id)
int cmd_copy_sprite(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqSprite& source = *VQ_TRY(sprite_find(rt_get_object_id_arg(L, 1)));
    const vqObjectId id = rt_get_new_id_arg(L, 2);
    // Making room for the copy must not take the source away.
    if (const auto old = sprite_find(id); old && (*old == &source || source.has_source(**old)))
        return ERR_WRONG_USAGE;
    VQ_TRY(sprite_free_by_id(id));
    // The copy of a link goes on sharing the planes and takes over the list of sources. Any other
    // sprite is cloned, and its empty list of sources keeps the copy from being a link.
    vqFrames frames = source.is_link() ? vqFrames(source) : frames_clone(source);
    sprite_node_create(id, std::move(frames)).sources = source.sources;
    return rt_return_new_id(L, id);
}

// The pixels of a link are those of its sources, so a change on either side would show up in the
// other.
vqError check_changeable(const vqSprite& sprite) {
    VQ_TRY(object_check_unlocked(sprite));
    return sprite_is_linked(sprite) ? ERR_MODIFY_LINKED_SPRITE : VQ_OK;
}

// FlipSprite(id, horizontal)
int cmd_flip_sprite(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const Axis axis = rt_get_int_arg(L, 2) != 0 ? Axis::X : Axis::Y;
    if (sprite_find_instance(id))
        return ERR_MODIFY_SHOWN_SPRITE;
    vqSprite& sprite = *VQ_TRY(sprite_find(id));
    VQ_TRY(check_changeable(sprite));
    for (const vqFrame& frame : sprite.frames)
        pix_flip(frame.picture.view(), axis);
    return 0;
}

// ScaleSprite(id, width, height[, smooth])
int cmd_scale_sprite(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const bool smooth = rt_opt_int_arg(L, 4, 0) != 0;
    vqSprite& sprite = *VQ_TRY(sprite_find(id));
    // An instance keeps the area worked out when it was shown, which would no longer fit a sprite
    // of another size.
    if (sprite_is_shown(sprite))
        return ERR_MODIFY_SHOWN_SPRITE;
    VQ_TRY(check_changeable(sprite));
    const vqSize size =
        VQ_TRY(gfx_resolve_keep_aspect(sprite.size, rt_get_scaled_size_args(L, 2, sprite.size)));
    return size == sprite.size ? VQ_OK : frames_scale(sprite, size, smooth);
}

int sprite_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    const vqSprite& sprite = *VQ_TRY(sprite_find(id));
    switch (attribute) {
    case ATTRXPOS:
        return rt_return_number(L, VQ_TRY(sprite_find_instance(id))->area.x);
    case ATTRYPOS:
        return rt_return_number(L, VQ_TRY(sprite_find_instance(id))->area.y);
    case ATTRCURFRAME:
        return rt_return_number(L, VQ_TRY(sprite_find_instance(id))->frame);
    // A missing instance is an answer here, where the position and frame attributes fail with an
    // error. All four look at the current output target alone.
    case ATTRONSCREEN:
        return rt_return_number(L, static_cast<bool>(sprite_find_instance(id)));
    default:
        return frames_attribute(L, sprite, attribute);
    }
}

constexpr vqLibReg COMMANDS[] = {
    {"CreateSprite", cmd_create_sprite},   {"LoadSprite", cmd_load_sprite},
    {"DisplaySprite", cmd_display_sprite}, {"RemoveSprite", cmd_remove_sprite},
    {"RemoveSprites", cmd_remove_sprites}, {"FreeSprite", cmd_free_sprite},
    {"CopySprite", cmd_copy_sprite},       {"FlipSprite", cmd_flip_sprite},
    {"ScaleSprite", cmd_scale_sprite},
};

} // namespace

vqError sprite_library_open(vqState* L) {
    rt_register_library(L, "sprite", COMMANDS);
    rt_register_attributes(vqObjectType::Sprite, sprite_attribute, sprite_count);
    return VQ_OK;
}
