/*
 * Holds the list of background pictures and the rules for creating, copying, changing and freeing
 * them. New pictures go through bgpic_node_create, where the three image sets start out as one.
 * Freeing retires a picture, and bgpic_purge_deleted drops it once no display shows it and nobody
 * shares it. Code that changes a picture gets it from bgpic_for_change, which refuses a locked one
 * and first detaches the layers that show it.
 */
#include "image/bgpic.h"

#include "display/blit/primitives.h"
#include "display/display.h"
#include "image/loading.h"
#include "image/output.h"
#include "image/scene.h"

namespace {

vqObjectList<vqBGPic> bgpics(ERR_BGPIC_NOT_FOUND);

constexpr vqObjectId FIRST = {1};

bool is_needed(const vqBGPic& bgpic) { return bgpics.is_shared(bgpic) || display_showing(bgpic); }

vqImageSet clone_set(const vqImageSet& set) { return {picture_clone(set.picture), set.size}; }

// Compares which bitmap is held, not the pixels. Two sets without a bitmap count as the same.
bool same_images(const vqImageSet& a, const vqImageSet& b) {
    return a.picture.bitmap == b.picture.bitmap;
}

} // namespace

void bgpic_free_all() {
    // A layer may hold a share of the very picture that it lies on.
    for (vqBGPic& bgpic : bgpics.all())
        bgpic.layers.clear();
    bgpics.clear();
}

const vqObjectList<vqBGPic>& bgpic_list() { return bgpics; }

size_t bgpic_count() { return bgpics.size(); }

size_t bgpic_count_layers() {
    size_t count = 0;
    for (const vqBGPic& bgpic : bgpics.all())
        count += bgpic.layers.size();
    return count;
}

vqResult<vqBGPic*> bgpic_find(vqObjectId id, Retired retired) {
    return bgpics.require(id, retired);
}

vqResult<vqBGPic*> bgpic_for_change(vqObjectId id) {
    vqBGPic* bgpic = VQ_TRY(bgpic_find(id));
    VQ_TRY(object_check_unlocked(*bgpic));
    bgpic_detach_layers(*bgpic);
    return bgpic;
}

vqBGPic& bgpic_node_create(vqObjectId id, vqImageSet images, int32_t transparent_colour) {
    vqBGPic& bgpic = bgpics.add(id);
    bgpic.base = bgpic.script = bgpic.current = std::move(images);
    bgpic.transparent_colour = transparent_colour;
    return bgpic;
}

vqBGPic& bgpic_create_filled(vqObjectId id, vqSize size, uint32_t colour) {
    const std::shared_ptr<vqBitmap> bitmap = gfx_bitmap_new(size);
    gfx_rect_fill(bitmap.get(), bitmap->bounds(), colour);
    return bgpic_node_create(id, {{bitmap}, size});
}

vqResult<vqBGPic*> bgpic_create_declared(vqObjectId display, const vqDisplaySetup& setup) {
    if (display == FIRST) {
        if (rt_get_applet().desktop_display && bgpic_list().find(FIRST))
            return ERR_BGPIC_WITH_DESKTOP;
        VQ_TRY(bgpic_free(FIRST));
    }
    // The picture gets a size but no bitmap. Its pixels wait in `retained` until
    // bgpic_recreate_all turns them into one.
    vqArgbImage image = argb_image_new(setup.size);
    std::ranges::fill(image.pixels, setup.colour);
    vqBGPic& bgpic =
        bgpic_node_create(display == FIRST ? FIRST : object_id_automatic(), {.size = setup.size});
    bgpic.retained = std::move(image);
    return &bgpic;
}

// Repeats the sharing of the source, so planes that two sets have in common are cloned once. A
// picture that was never scaled costs one clone, not three.
vqBGPic& bgpic_clone(const vqBGPic& bgpic, vqObjectId id) {
    const vqImageSet base = clone_set(bgpic.base);
    const vqImageSet script =
        same_images(bgpic.script, bgpic.base) ? base : clone_set(bgpic.script);
    const bool scaled_to_display =
        !same_images(bgpic.current, bgpic.base) && !same_images(bgpic.current, bgpic.script);
    // If `current` shares with either of the others, the copy shows its `script` set.
    const vqImageSet current = scaled_to_display ? clone_set(bgpic.current) : script;

    vqBGPic& copy = bgpic_node_create(id, base, bgpic.transparent_colour);
    copy.script = script;
    copy.current = current;
    copy.palette = bgpic.palette;
    return copy;
}

// An unknown or already retired picture counts as freed, so commands can call this before they
// create one. The refusals come before anything is changed.
vqError bgpic_free(vqObjectId id) {
    vqBGPic* bgpic = bgpics.find(id);
    if (!bgpic || bgpic->deleted)
        return VQ_OK;
    if (output_is_object(vqObjectType::BGPic, id))
        return ERR_MODIFY_SELECTED_BGPIC;
    VQ_TRY(object_check_unlocked(*bgpic));
    // Retiring has to come first, so that the collection can already consider this picture.
    bgpics.retire(*bgpic);
    objects_collect_garbage();
    return VQ_OK;
}

// Repeats until a pass removes nothing. If the first pass takes 5 pictures down to 3, a second one
// runs, and the loop ends if there are still 3.
void bgpic_purge_deleted() {
    // The layers of one picture may be the last to show another.
    for (size_t before = 0; std::exchange(before, bgpics.size()) != bgpics.size();)
        bgpics.purge(is_needed);
}

void bgpic_detach_layers(const vqBGPic& bgpic) {
    layer_find_object_use(bgpics, bgpic, bgpic_clone);
}

void bgpic_recreate_all() {
    for (vqBGPic& bgpic : bgpics.all()) {
        // Pictures that already have a bitmap are left alone, so their scaled sets survive.
        if (bgpic.base.picture.bitmap)
            continue;
        picture_realize(bgpic.base.picture, bgpic.retained, bgpic.transparent_colour);
        // The bitmap was made for `base` alone, so the other two sets must take it over to share
        // it.
        bgpic.script = bgpic.current = bgpic.base;
    }
}

bool bgpic_sprites_in_rect(const vqBGPic& bgpic, vqRect area) {
    return std::ranges::any_of(bgpic.sprites, [&](const vqSpriteInstance& instance) {
        return !rect_intersect(instance.area, area).empty();
    });
}

void bgpic_drop_clip_region(const vqClipRegion& region) {
    const auto take_from = [&](vqBGPic* target) {
        if (target && target->clip.get() == &region)
            target->clip = nullptr;
    };
    for (vqBGPic& bgpic : bgpic_list().all())
        take_from(&bgpic);
    for (const vqDisplay& display : display_list().all()) {
        take_from(display.selection_node.get());
        take_from(display.double_buffer_node.get());
    }
}

std::shared_ptr<vqBGPic> bgpic_share(const vqBGPic& bgpic) { return bgpics.share(bgpic); }

vqObjectId bgpic_id(const vqBGPic& bgpic) { return bgpic.id; }

const vqImageSet& bgpic_script_set(const vqBGPic& bgpic) { return bgpic.script; }

const vqImageSet& bgpic_current_set(const vqBGPic& bgpic) { return bgpic.current; }

const vqImageSet& bgpic_base_set(const vqBGPic& bgpic) { return bgpic.base; }

std::shared_ptr<vqClipRegion>& bgpic_clip(vqBGPic& bgpic) { return bgpic.clip; }

const std::vector<uint32_t>& bgpic_palette(const vqBGPic& bgpic) { return bgpic.palette; }
