// The anim library's table, and the commands that make and free anims.
#include "image/brush.h"
#include "runtime/command.h"
#include "scene/anim/commands.h"
#include "scene/anim/loading.h"

namespace {

// LoadAnim(id, file[, transparency or options])
int cmd_load_anim(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const vqAnimLoadRequest request = VQ_TRY(anim_load_options(L, vqObjectType::Anim));
    VQ_TRY(anim_free_checked(id));
    rt_print_progress(MSG_LOADING_ANIMATION, request.file_name);
    VQ_TRY(anim_load(id, request));
    rt_print_done();
    return rt_return_new_id(L, id);
}

// CreateAnim(id, brush, frame width, frame height, frames, frames per row[, x[, y]])
int cmd_create_anim(vqState* L) {
    rt_check_arg_count(L, 6, 8);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    VQ_TRY(anim_free_checked(id));
    const vqObjectId brush = rt_get_object_id_arg(L, 2);
    const vqFrameGrid grid = frames_get_grid_args(L, 3);
    const vqPicture picture = VQ_TRY(brush_find(brush))->picture;
    anim_list_add(id, VQ_TRY(frames_cut(picture, grid)));
    return rt_return_new_id(L, id);
}

// A reader of its own, so that two anims that play at once do not keep rewinding one.
vqResult<std::shared_ptr<vqAnimFile>> reopen(const vqAnim& anim) {
    if (!anim.is_on_disk())
        return nullptr;
    std::shared_ptr<vqAnimFile> file = VQ_TRY(anim_open(anim.file_name));
    if (file->frame_count < anim.frame_count())
        return ERR_LOAD_FRAME;
    return file;
}

// CopyAnim(source, id)
int cmd_copy_anim(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqAnim& source = *VQ_TRY(anim_find(rt_get_object_id_arg(L, 1)));
    const vqObjectId id = rt_get_new_id_arg(L, 2);
    if (id == source.id)
        return ERR_WRONG_USAGE;
    VQ_TRY(anim_free_checked(id));
    const std::shared_ptr<vqAnimFile> file = VQ_TRY(reopen(source));
    anim_clone(source, id).file = file;
    return rt_return_new_id(L, id);
}

// FreeAnim(id)
int cmd_free_anim(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    VQ_TRY(anim_find(id));
    return anim_free_checked(id);
}

// IsAnim(file)
int cmd_is_anim(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_number(L, anim_is_anim_file(vm_check_string(L, 1)));
}

int anim_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    const vqAnim& anim = *VQ_TRY(anim_find(id));
    if (attribute == ATTRFRAMEDELAY) {
        const int32_t index = VQ_TRY(frames_index_of(anim, rt_get_int_arg(L, ATTRIBUTE_EXTRA_ARG)));
        return rt_return_number(L, anim_frame_delay(anim, index));
    }
    if (attribute == ATTRHASMASK && anim.is_on_disk())
        return rt_return_number(L, anim.transparent_colour != NO_TRANSPARENCY);
    return frames_attribute(L, anim, attribute);
}

constexpr vqLibReg COMMANDS[] = {
    {"PlayAnim", cmd_play_anim},
    {"FreeAnim", cmd_free_anim},
    {"ScaleAnim", cmd_scale_anim},
    {"PlayAnimDisk", cmd_play_anim_disk},
    {"LoadAnimFrame", cmd_load_anim_frame},
    {"LoadAnim", cmd_load_anim},
    {"IsAnim", cmd_is_anim},
    {"CreateAnim", cmd_create_anim},
    {"CopyAnim", cmd_copy_anim},
    {"GetAnimFrame", cmd_get_anim_frame},
    {"DisplayAnimFrame", cmd_display_anim_frame},
    {"ModifyAnimFrames", cmd_modify_anim_frames},
    {"SelectAnim", cmd_select_anim},
    {"SaveAnim", cmd_save_anim},
    {"BeginAnimStream", cmd_begin_anim_stream},
    {"WriteAnimFrame", cmd_write_anim_frame},
    {"FinishAnimStream", cmd_finish_anim_stream},
    {"SetAnimFrameDelay", cmd_set_anim_frame_delay},
};

} // namespace

vqError anim_library_open(vqState* L) {
    rt_register_library(L, "anim", COMMANDS);
    rt_register_attributes(vqObjectType::Anim, anim_attribute, anim_count);
    return VQ_OK;
}
