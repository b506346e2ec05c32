// What anims and sprites have in common: a row of frames of one size.
#pragma once

#include <vector>

#include "image/image_object.h"

constexpr int32_t NO_DELAY = -1;

struct vqFrame {
    vqPicture picture;
    vqArgbImage retained;     // as in vqBrush
    int32_t delay = NO_DELAY; // milliseconds; sprites ignore it
};

struct vqFrames {
    vqSize size;                 // as the script sees it
    std::vector<vqFrame> frames; // none only in an anim of a file without a picture
    int32_t transparent_colour = NO_TRANSPARENCY;

    int32_t frame_count() const { return static_cast<int32_t>(frames.size()); }
    bool has_frame(int32_t index) const { return index >= 0 && index < frame_count(); }
    // The first frame's picture, or none where there is no frame.
    vqPicture first_picture() const {
        return frames.empty() ? vqPicture{} : frames.front().picture;
    }
};

struct vqFrameSequence : vqImageObject, vqFrames {
    vqPicture image(int32_t index) const override {
        return has_frame(index) ? frames[index].picture : vqPicture{};
    }
};

// The index of a frame that the script has counted from 1, or ERR_FRAME_RANGE.
vqResult<int32_t> frames_index_of(const vqFrames& sequence, int32_t number);

// Refuses more frames than one object may hold in memory.
vqError frames_check_memory(int64_t count, vqSize size);

// A copy with planes of its own.
vqFrames frames_clone(const vqFrames& sequence);

// All the frames or, on failure, none.
vqError frames_scale(vqFrames& sequence, vqSize size, bool smooth);

// Turns retained pixels into bitmaps.
void frames_realize(vqFrames& sequence);

// What GetAttribute says of both kinds, or ERR_UNKNOWN_ATTRIBUTE.
int frames_attribute(vqState* L, const vqFrames& sequence, vqAttribute attribute);
