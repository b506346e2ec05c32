// The commands that read, draw or change an anim's frames.
#include "image/brush.h"
#include "image/output.h"
#include "image/renderer.h"
#include "runtime/command.h"
#include "scene/anim/commands.h"
#include "scene/anim/loading.h"

namespace {

constexpr int32_t LAST_FRAME = -1;
constexpr int32_t AT_THE_END = 0;

// Black, and with the planes that the first frame has: hidden by a mask, but opaque in alpha.
vqFrame blank_frame(const vqAnim& anim) {
    const vqPicture first = anim.first_picture();
    return {{gfx_bitmap_new(anim.size), first.mask ? gfx_mask_new(anim.size) : nullptr,
             first.alpha ? gfx_chunky_new(anim.size, 255) : nullptr}};
}

vqError insert_frames(vqAnim& anim, int64_t count, int32_t position) {
    if (position > anim.frame_count() + 1)
        return ERR_WRONG_USAGE;
    VQ_TRY(frames_check_memory(anim.frame_count() + count, anim.size));
    std::vector<vqFrame> added(count);
    for (vqFrame& frame : added)
        frame = blank_frame(anim);
    const int32_t index = position == AT_THE_END ? anim.frame_count() : position - 1;
    anim.frames.insert(anim.frames.begin() + index, added.begin(), added.end());
    return VQ_OK;
}

vqError remove_frames(vqAnim& anim, int64_t count, int32_t position) {
    const int64_t index = position == AT_THE_END ? anim.frame_count() - count : position - 1;
    if (count >= anim.frame_count() || index + count > anim.frame_count())
        return ERR_WRONG_USAGE;
    anim.frames.erase(anim.frames.begin() + index, anim.frames.begin() + index + count);
    return VQ_OK;
}

} // namespace

// GetAnimFrame(brush, frame, anim)
int cmd_get_anim_frame(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const vqObjectId brush = rt_get_new_id_arg(L, 1);
    const int32_t number = rt_get_int_arg(L, 2);
    const vqAnim& anim = *VQ_TRY(anim_find(rt_get_object_id_arg(L, 3)));
    const int32_t index = VQ_TRY(frames_index_of(anim, number));
    VQ_TRY(brush_free_existing(brush));
    const vqPicture frame = VQ_TRY(anim_get_frame(anim, index));
    brush_list_add(brush, picture_clone(frame), anim.transparent_colour);
    return rt_return_new_id(L, brush);
}

// LoadAnimFrame(brush, frame, file[, transparency])
int cmd_load_anim_frame(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId brush = rt_get_new_id_arg(L, 1);
    const int32_t number = rt_get_int_arg(L, 2);
    const std::string name = rt_get_filename_arg(L, 3);
    const int32_t transparent_colour = vm_opt_int(L, 4, NO_TRANSPARENCY);
    VQ_TRY(brush_free_existing(brush));

    const std::unique_ptr<vqAnimFile> file = VQ_TRY(anim_open(name));
    const int32_t index = (number == LAST_FRAME ? file->frame_count : number) - 1;
    if (index < 0 || index >= file->frame_count)
        return ERR_FRAME_RANGE;
    brush_list_add(brush, VQ_TRY(anim_file_picture(*file, index, transparent_colour)),
                   transparent_colour);
    return rt_return_new_id(L, brush);
}

// ModifyAnimFrames(id, count[, position]): a negative count removes frames.
int cmd_modify_anim_frames(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int64_t count = rt_get_int_arg(L, 2);
    const int32_t position = rt_opt_int_arg(L, 3, AT_THE_END);
    vqAnim& anim = *VQ_TRY(anim_for_change(id));
    if (anim.is_on_disk())
        return ERR_DISK_ANIM;
    if (count == 0 || position < 0)
        return ERR_WRONG_USAGE;
    return count > 0 ? insert_frames(anim, count, position) : remove_frames(anim, -count, position);
}

// ScaleAnim(id, width, height[, smooth])
int cmd_scale_anim(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const bool smooth = rt_opt_int_arg(L, 4, 0) != 0;
    vqAnim& anim = *VQ_TRY(anim_for_change(id));
    const vqSize size =
        VQ_TRY(gfx_resolve_keep_aspect(anim.size, rt_get_scaled_size_args(L, 2, anim.size)));
    if (size == anim.size)
        return 0;
    if (!anim.is_on_disk())
        return frames_scale(anim, size, smooth);
    anim.size = size;
    anim.smooth = smooth;
    return 0;
}

// SetAnimFrameDelay(id, frame, milliseconds)
int cmd_set_anim_frame_delay(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t number = rt_get_int_arg(L, 2);
    const int32_t delay = rt_get_int_arg(L, 3);
    if (delay < 0)
        return ERR_WRONG_USAGE;
    vqAnim& anim = *VQ_TRY(anim_find(id));
    const int32_t index = VQ_TRY(frames_index_of(anim, number));
    anim.frames[index].delay = delay;
    return 0;
}

// SelectAnim(id, frame[, mode])
int cmd_select_anim(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t number = rt_get_int_arg(L, 2);
    const int32_t mode = rt_opt_int_arg(L, 3, SELMODE_NORMAL);
    return select_output_target(vqObjectType::Anim, id, vqObjectType::Brush, number, mode);
}

// DisplayAnimFrame(id, x, y, frame[, options])
int cmd_display_anim_frame(vqState* L) {
    rt_check_arg_count(L, 4, 5);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqPoint position = rt_get_point_args(L, 2);
    return gfx_draw_object({.type = vqObjectType::Anim,
                            .id = id,
                            .frame = rt_get_int_arg(L, 4) - 1,
                            .position = position,
                            .L = L,
                            .options_arg = 5});
}
