// Anims: numbered sequences of frames, each with a delay.
//
// An anim in memory has its frames ready as bitmaps. A disk-based one keeps its file open, has
// frames without pictures, and decodes one whenever it is asked for it. Scripts count frames from
// 1; an `index` counts from 0.
#pragma once

#include <string>

#include "media/anim/anim_file.h"
#include "scene/anim/frames.h"

struct vqAnim : vqFrameSequence {
    std::shared_ptr<vqAnimFile> file; // of a disk-based anim
    std::string file_name;
    bool smooth = false; // how the file's frames are scaled to `size`

    bool is_on_disk() const { return file != nullptr; }
    vqSize stored_size() const { return file ? file->size : size; }
};

vqError anim_library_open(vqState* L);
void anim_free_all();
size_t anim_count();

// Finishes the files of the streams that the script has left open. Returns the last failure.
vqError anim_finish_all_streams();

vqResult<vqAnim*> anim_find(vqObjectId id, Retired retired = Retired::Skipped);
std::shared_ptr<vqAnim> anim_share(const vqAnim& anim);
vqObjectLock<vqAnim> anim_lock(const vqAnim& anim);

// The anim, ready to be drawn into: not locked, and no longer shown by any layer.
vqResult<vqAnim*> anim_for_drawing(vqObjectId id);

// The same for any other change, which the selected anim must not undergo.
vqResult<vqAnim*> anim_for_change(vqObjectId id);

// Frees the anim, or retires it while a layer shows it. A missing one is no error.
vqError anim_free_checked(vqObjectId id);

vqAnim& anim_list_add(vqObjectId id, vqFrames frames);

// Adds a deep copy. That of a disk-based anim reads from the same open file.
vqAnim& anim_clone(const vqAnim& anim, vqObjectId id);

// Frees the retired anims that no layer shows any more.
void anim_collect_garbage();

// Turns retained pixels into bitmaps, once the first display is open.
void anim_recreate_all();

// A frame at the anim's size, and at its stored size, or ERR_FRAME_RANGE. In memory
// they are the anim's own planes.
vqResult<vqPicture> anim_get_frame(const vqAnim& anim, int32_t index);
vqResult<vqPicture> anim_get_stored_frame(const vqAnim& anim, int32_t index);

// In milliseconds.
int32_t anim_frame_delay(const vqAnim& anim, int32_t index);
