// An open animation file, whatever its format.
//
// The first bytes choose between our IFF ANIM and GIF readers. Every other file, and one that they
// refuse, is offered to the host's video decoder. Frames count from 0 and may be asked for in any
// order, though going forward is cheapest. Dropping the record closes the file.
#pragma once

#include <memory>
#include <string_view>

#include "base/error.h"
#include "media/pixels.h"

// Each reader derives from this; their users call the functions below.
struct vqAnimFile {
    vqSize size;             // never empty
    int32_t frame_count = 0; // 0 only for a GIF that holds no image

    virtual ~vqAnimFile() = default;

    // `frame` lies within the count.
    virtual std::optional<std::vector<uint32_t>> decode(int32_t frame) = 0;
    virtual int32_t delay_ms(int32_t frame) const = 0;
};

// The name becomes the error text. ERR_READ_FILE, or ERR_ANIM_FORMAT when no reader accepts it.
vqResult<std::unique_ptr<vqAnimFile>> anim_open(std::string_view name);

bool anim_is_anim_file(std::string_view name);

// Pixels 0x00RRGGBB, or ERR_LOAD_FRAME; the file stays usable.
vqResult<std::vector<uint32_t>> anim_decode_frame(vqAnimFile& file, int32_t frame);

// In milliseconds. Only a GIF knows it before the frame has been decoded; the others say 0.
int32_t anim_file_frame_delay(const vqAnimFile& file, int32_t frame);
