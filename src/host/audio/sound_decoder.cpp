#include "host/audio/sound_decoder.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <numeric>

#include "base/memory.h"
#include "base/numbers.h"

namespace {

constexpr int64_t BLOCK_FRAMES = 1024;

struct Cursor {
    const vqSoundInput& input;
    int64_t position = 0;
};

Cursor& cursor_of(void* data) { return *static_cast<Cursor*>(data); }

sf_count_t seek_input(sf_count_t offset, int from, void* data) {
    Cursor& cursor = cursor_of(data);
    const int64_t target = offset + (from == SEEK_CUR   ? cursor.position
                                     : from == SEEK_END ? cursor.input.length
                                                        : 0);
    return target < 0 ? -1 : cursor.position = target;
}

sf_count_t read_input(void* buffer, sf_count_t count, void* data) {
    Cursor& cursor = cursor_of(data);
    count = std::min(count, cursor.input.length - cursor.position);
    if (count <= 0)
        return 0;
    count = cursor.input.read(cursor.position, std::span(static_cast<uint8_t*>(buffer), count));
    cursor.position += count;
    return count;
}

int16_t to_sample(float level) {
    const float scaled = std::isnan(level) ? 0 : level * 32768;
    return static_cast<int16_t>(rt_round_to_int(std::clamp<float>(scaled, INT16_MIN, INT16_MAX)));
}

// The channels after the first two are heard in the middle.
void append_frame(std::vector<int16_t>& samples, std::span<const float> frame) {
    const std::span<const float> front = frame.first(std::min<size_t>(frame.size(), 2));
    const std::span<const float> others = frame.subspan(front.size());
    const float middle = std::accumulate(others.begin(), others.end(), 0.0f) / 2;
    for (const float level : front)
        samples.push_back(to_sample((level + middle) / (1 + others.size() / 2.0f)));
}

vqSoundFormat format_of(const SF_INFO& info) {
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    const bool narrow = encoding == SF_FORMAT_PCM_S8 || encoding == SF_FORMAT_PCM_U8;
    return {std::min(info.channels, 2), narrow ? 8 : 16, info.samplerate};
}

} // namespace

std::optional<vqSampleData> host_decode_sound(const vqSoundInput& input, int64_t frame_limit) {
    SF_VIRTUAL_IO callbacks{
        .get_filelen = [](void* data) { return cursor_of(data).input.length; },
        .seek = seek_input,
        .read = read_input,
        .tell = [](void* data) { return cursor_of(data).position; },
    };
    Cursor cursor{input};
    SF_INFO info{};
    // libsndfile tells a damaged file from memory that ran out only by what the allocator left.
    errno = 0;
    const std::unique_ptr<SNDFILE, decltype(&sf_close)> file(
        sf_open_virtual(&callbacks, SFM_READ, &info, &cursor), sf_close);
    if (!file && errno == ENOMEM)
        throw std::bad_alloc();
    if (!file || info.channels <= 0 || info.samplerate <= 0)
        return std::nullopt;

    // The length in the header is not trusted: memory grows with what really decodes.
    vqSampleData sound{format_of(info)};
    std::vector<float> block = mem_alloc<float>(BLOCK_FRAMES * info.channels);
    while (sound.frames() < frame_limit) {
        const int64_t wanted = std::min(BLOCK_FRAMES, frame_limit - sound.frames());
        errno = 0;
        const int64_t count = sf_readf_float(file.get(), block.data(), wanted);
        if (count <= 0 && errno == ENOMEM)
            throw std::bad_alloc();
        if (count <= 0)
            break;
        if (!mem_fits<int16_t>((sound.frames() + count) * sound.format.channels))
            throw std::bad_alloc();
        for (int64_t i = 0; i < count; ++i)
            append_frame(sound.samples, std::span(block).subspan(i * info.channels, info.channels));
    }
    if (sound.samples.empty())
        return std::nullopt;
    sound.samples.shrink_to_fit();
    return sound;
}
