// The readers behind anim_open. Each gives null for a file that it refuses.
#pragma once

#include "media/anim/anim_file.h"
#include "platform/file.h"

// These two check the whole file once and note where each frame lies. From then on they hold the
// open file and a canvas, and read a frame's bytes when it is asked for.
std::unique_ptr<vqAnimFile> gif_parse(vqFileHandle file);
std::unique_ptr<vqAnimFile> iff_anim_open(vqFileHandle file);

// The frame count in the body of a DPAN chunk; 0 when it gives none.
int32_t iff_anim_declared_frames(vqByteView dpan);

// Whatever the installed ffmpeg decodes.
std::unique_ptr<vqAnimFile> anim_dt_open(std::string_view name);

// Where a frame lies in its file.
struct vqFileRange {
    size_t start = 0;
    size_t end = 0;

    vqBytes read_from(vqFileHandle& file) const {
        file_seek(file, start);
        return file_read_bytes(file, end - start);
    }
};
