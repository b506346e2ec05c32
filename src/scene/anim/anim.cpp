/*
 * Keeps all anims in one list and serves their frames, from memory or decoded from an open file.
 * anim_for_change and anim_free_checked first refuse the anim that is the current output target,
 * while anim_for_drawing leaves that test out, so that the selected anim can be drawn into. Frames
 * are read through anim_get_stored_frame; anim_get_frame scales the result where needed, and
 * anim_draw_source passes it on unscaled with the size to draw it at.
 */
#include "scene/anim/anim.h"

#include "display/bitmap/transform.h"
#include "image/output.h"
#include "image/renderer.h"
#include "image/scene.h"
#include "scene/anim/loading.h"

namespace {

vqObjectList<vqAnim> anims(ERR_ANIM_NOT_FOUND);

vqError check_not_active(vqObjectId id) {
    return output_is_object(vqObjectType::Anim, id) ? ERR_MODIFY_ACTIVE_ANIM : VQ_OK;
}

} // namespace

void anim_free_all() { anims.clear(); }

size_t anim_count() { return anims.size(); }

vqResult<vqAnim*> anim_find(vqObjectId id, Retired retired) { return anims.require(id, retired); }

std::shared_ptr<vqAnim> anim_share(const vqAnim& anim) { return anims.share(anim); }

vqObjectLock<vqAnim> anim_lock(const vqAnim& anim) { return anims.lock(anim); }

vqResult<vqAnim*> anim_for_drawing(vqObjectId id) {
    return object_for_change(anims, id, anim_clone);
}

vqResult<vqAnim*> anim_for_change(vqObjectId id) {
    VQ_TRY(check_not_active(id));
    return anim_for_drawing(id);
}

// After the selection test the list decides: a locked anim gives ERR_OBJECT_LOCKED, a shared one
// is retired, and any other is removed at once.
vqError anim_free_checked(vqObjectId id) {
    VQ_TRY(check_not_active(id));
    return anims.release_unlocked(id);
}

// An anim that still has `id` is dropped. Only the frames are filled in, so `file`, `file_name`
// and `smooth` keep their defaults until the caller sets them.
vqAnim& anim_list_add(vqObjectId id, vqFrames frames) {
    vqAnim& anim = anims.add(id);
    static_cast<vqFrames&>(anim) = std::move(frames);
    return anim;
}

// `id` must not be the source's own: adding drops whatever has it, and the source is still read
// afterwards.
vqAnim& anim_clone(const vqAnim& anim, vqObjectId id) {
    vqAnim& copy = anim_list_add(id, frames_clone(anim));
    copy.file = anim.file;
    copy.file_name = anim.file_name;
    copy.smooth = anim.smooth;
    return copy;
}

void anim_collect_garbage() { anims.purge(); }

void anim_recreate_all() {
    // Retired anims are included, as a layer may still show them.
    for (vqAnim& anim : anims.all())
        frames_realize(anim);
}

vqResult<vqPicture> anim_get_stored_frame(const vqAnim& anim, int32_t index) {
    if (!anim.has_frame(index))
        return ERR_FRAME_RANGE;
    if (!anim.is_on_disk())
        return anim.image(index);
    return anim_file_picture(*anim.file, index, anim.transparent_colour);
}

vqResult<vqPicture> anim_get_frame(const vqAnim& anim, int32_t index) {
    const vqPicture picture = VQ_TRY(anim_get_stored_frame(anim, index));
    // In memory both sizes are the same, so only a disk-based anim gets past this: frames stored
    // at 320 by 200 are scaled on each request if `size` is 640 by 400.
    if (anim.stored_size() == anim.size)
        return picture;
    return image_scale(picture, rect_of(anim.stored_size()), anim.size, anim.smooth);
}

// `index` must be in range. The frame's own delay comes before the one in the file.
int32_t anim_frame_delay(const vqAnim& anim, int32_t index) {
    if (const int32_t delay = anim.frames[index].delay; delay != NO_DELAY)
        return delay;
    return anim.is_on_disk() ? anim_file_frame_delay(*anim.file, index) : 0;
}

vqResult<vqDrawSource> anim_draw_source(vqObjectId id, int32_t frame, Retired retired) {
    // Drawing the very frame that is the output target puts the output back on the display first;
    // another frame of that anim leaves the selection alone.
    if (output_is_object(vqObjectType::Anim, id) && current_output.target->selection.frame == frame)
        display_restore_output(*current_output.display);
    const vqAnim& anim = *VQ_TRY(anim_find(id, retired));
    if (!anim.has_frame(frame))
        return ERR_FRAME_RANGE;
    const vqPicture picture = VQ_TRY(anim_get_stored_frame(anim, frame));
    // The share keeps the anim alive for as long as the source is held. An empty `drawn_size`
    // means that the stored size is already right.
    return vqDrawSource{.object = anim_share(anim),
                        .picture = picture,
                        .part = rect_of(anim.stored_size()),
                        .temporary = anim.is_on_disk(),
                        .drawn_size = anim.size != anim.stored_size() ? anim.size : vqSize{},
                        .frame_count = anim.frame_count(),
                        .frame_delay = anim_frame_delay(anim, frame)};
}

vqResult<vqPicture*> anim_frame_to_select(vqObjectId id, int32_t frame) {
    vqAnim& anim = *VQ_TRY(anim_find(id));
    // The frames of a disk-based anim hold no pictures that could be selected.
    if (anim.is_on_disk())
        return ERR_DISK_ANIM;
    if (!anim.has_frame(frame))
        return ERR_FRAME_RANGE;
    return &anim.frames[frame].picture;
}

// `frame` must already be known to be in range, as anim_frame_to_select makes sure for a
// selection.
vqResult<vqPicture*> anim_frame_to_draw_into(vqObjectId id, int32_t frame) {
    return &VQ_TRY(anim_for_drawing(id))->frames[frame].picture;
}
