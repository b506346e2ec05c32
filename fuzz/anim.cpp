// Animations in GIF and IFF ANIM: opened, then some frames decoded forward and one backward.
#include "input_file.h"
#include "media/anim/readers.h"

namespace {

constexpr int32_t FRAMES = 16;

void play(std::unique_ptr<vqAnimFile> anim) {
    if (!anim)
        return;
    const int32_t count = std::min(anim->frame_count, FRAMES);
    for (int32_t frame = 0; frame < count; ++frame) {
        (void)anim_decode_frame(*anim, frame);
        (void)anim_file_frame_delay(*anim, frame);
    }
    (void)anim_decode_frame(*anim, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vqInputFile file = fuzz_write_file(data, size);
    for (auto open : {gif_parse, iff_anim_open})
        if (vqResult<vqFileHandle> handle = file_open(file.name))
            play(open(std::move(*handle)));
    return 0;
}
