#include "scene/anim/frames.h"

#include "base/memory.h"
#include "display/bitmap/transform.h"
#include "image/loading.h"
#include "runtime/results.h"

vqResult<int32_t> frames_index_of(const vqFrames& sequence, int32_t number) {
    if (!sequence.has_frame(number - 1))
        return ERR_FRAME_RANGE;
    return number - 1;
}

vqError frames_check_memory(int64_t count, vqSize size) {
    // What a frame's records cost, so that tiny frames are limited too.
    constexpr int64_t OVERHEAD_PIXELS = 128;
    constexpr int64_t MAX_PIXELS = MAX_BLOCK_BYTES / sizeof(uint32_t);
    return count > MAX_PIXELS / (size.area() + OVERHEAD_PIXELS) ? ERR_OUT_OF_MEMORY : VQ_OK;
}

vqFrames frames_clone(const vqFrames& sequence) {
    vqFrames copy = sequence;
    for (vqFrame& frame : copy.frames)
        frame.picture = picture_clone(frame.picture);
    return copy;
}

vqError frames_scale(vqFrames& sequence, vqSize size, bool smooth) {
    VQ_TRY(frames_check_memory(sequence.frame_count(), size));
    std::vector<vqFrame> scaled = sequence.frames;
    for (vqFrame& frame : scaled)
        frame.picture = image_scale(frame.picture, rect_of(sequence.size), size, smooth);
    sequence.frames = std::move(scaled);
    sequence.size = size;
    return VQ_OK;
}

void frames_realize(vqFrames& sequence) {
    for (vqFrame& frame : sequence.frames)
        picture_realize(frame.picture, frame.retained, sequence.transparent_colour);
}

int frames_attribute(vqState* L, const vqFrames& sequence, vqAttribute attribute) {
    if (attribute == ATTRNUMFRAMES)
        return rt_return_number(L, sequence.frame_count());
    const vqPicture first = sequence.first_picture();
    return picture_attribute(L, first, sequence.size, sequence.transparent_colour, attribute);
}
