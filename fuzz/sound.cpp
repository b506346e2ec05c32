// WAVE, 8SVX and 16SV as samples, loaded whole, and as music, decoded piece by piece with a seek;
// every other file through the host's decoders, as a sample.
#include "input_file.h"
#include "media/sound/music_file.h"

namespace {

constexpr int64_t FRAMES = 1 << 16;

void stream(vqSoundObject& object) {
    std::vector<int16_t> samples(4096 * object.format.channels);
    for (int64_t done = 0; done < FRAMES;) {
        const int64_t frames = snd_decode(object, samples);
        if (frames <= 0)
            break;
        done += frames;
    }
    snd_seek(object, object.frames() / 2);
    (void)snd_decode(object, samples);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vqInputFile file = fuzz_write_file(data, size);
    (void)snd_load_sample(file.name);
    if (vqResult<vqMusicSource> music = snd_open_music(file.name))
        if (auto* object = std::get_if<vqSoundObject>(&*music))
            stream(*object);
    return 0;
}
