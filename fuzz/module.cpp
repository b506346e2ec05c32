// Protracker modules, loaded and rendered for a second, with a jump in the song.
#include "media/protracker/module.h"

namespace {

constexpr size_t FRAMES = 4096;
constexpr int BUFFERS = 12;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<vqModule> module = mod_load(vqBytes(data, data + size));
    if (!module)
        return 0;
    std::vector<int16_t> samples(2 * FRAMES);
    for (int i = 0; i < BUFFERS; ++i) {
        if (i == BUFFERS / 2)
            module->play.req_song_pos = static_cast<uint8_t>(size);
        mod_render(*module, samples);
    }
    return 0;
}
