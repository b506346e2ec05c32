// Where the frames of anims and sprites come from: an animation file, or a picture that is taken
// whole or cut along a grid.
#pragma once

#include <optional>
#include <string>

#include "image/loading.h"
#include "scene/anim/anim.h"

struct vqFrameGrid {
    vqSize frame;
    int32_t count = 0;
    int32_t per_row = 0; // below 1 for all in one row
    vqPoint origin;
};

struct vqAnimLoadRequest {
    std::string file_name;
    int32_t transparent_colour = NO_TRANSPARENCY;
    bool from_disk = false; // a still picture is held in memory all the same

    // For a still picture, which is what a grid with a count says that the file is.
    vqFrameGrid grid;
    bool load_alpha = false;
    vqCacheOptions cache;
};

// The file and the options of LoadAnim and LoadSprite, from argument 2 on.
vqResult<vqAnimLoadRequest> anim_load_options(vqState* L, vqObjectType kind);

// Frame width, height, count, frames per row and, optionally, x and y.
vqFrameGrid frames_get_grid_args(vqState* L, int index);

vqError anim_load(vqObjectId id, const vqAnimLoadRequest& request);

// All the frames, in memory.
vqResult<vqFrames> frames_load(const vqAnimLoadRequest& request);

// Copies of the picture's cells or, without a grid, of all of it.
vqResult<vqFrames> frames_cut(const vqPicture& picture, const std::optional<vqFrameGrid>& grid);

vqResult<vqPicture> anim_file_picture(vqAnimFile& file, int32_t index, int32_t transparent_colour);
