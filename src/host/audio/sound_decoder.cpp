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

// More frames to a byte than any codec makes: the most, 65535 frames in a block of a dozen bytes,
// is a tenth of this.
constexpr int64_t MAX_FRAMES_PER_BYTE = 1 << 16;

// libsndfile's parsers can go round a loop of chunks for ever on the bytes that they already hold,
// only asking where they are. None but a stuck parser asks this often without reading a byte, and
// the input then reads as ended, as it does once the decoding must stop.
constexpr int64_t MAX_IDLE_CALLS = 1 << 12;

class Cursor {
public:
    explicit Cursor(const vqSoundInput& input) : input_(input) {}

    int64_t length() const { return input_.length; }

    int64_t tell() {
        note_call();
        return position_;
    }

    int64_t seek(int64_t target) {
        note_call();
        return ended_ || target < 0 ? -1 : position_ = target;
    }

    int64_t read(std::span<uint8_t> buffer) {
        note_call();
        const int64_t count = std::min<int64_t>(std::ssize(buffer), input_.length - position_);
        if (ended_ || count <= 0)
            return 0;
        const int64_t got = static_cast<int64_t>(input_.read(position_, buffer.first(count)));
        position_ += got;
        if (got > 0)
            idle_calls_ = 0;
        return got;
    }

    // Asks the input whether the decoding must stop.
    bool stopped() {
        if (!stopped_ && input_.must_stop && input_.must_stop())
            stopped_ = end();
        return stopped_;
    }

private:
    void note_call() {
        if (!ended_ && (++idle_calls_ > MAX_IDLE_CALLS || stopped()))
            end();
    }

    bool end() {
        position_ = input_.length;
        return ended_ = true;
    }

    const vqSoundInput& input_;
    int64_t position_ = 0;
    int64_t idle_calls_ = 0; // since a read last gave bytes
    bool ended_ = false;
    bool stopped_ = false;
};

Cursor& cursor_of(void* data) { return *static_cast<Cursor*>(data); }

sf_count_t seek_input(sf_count_t offset, int from, void* data) {
    Cursor& cursor = cursor_of(data);
    const int64_t base = from == SEEK_CUR ? cursor.tell() : from == SEEK_END ? cursor.length() : 0;
    return cursor.seek(offset + base);
}

sf_count_t read_input(void* buffer, sf_count_t count, void* data) {
    return count <= 0 ? 0 : cursor_of(data).read(std::span(static_cast<uint8_t*>(buffer), count));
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
        .get_filelen = [](void* data) { return cursor_of(data).length(); },
        .seek = seek_input,
        .read = read_input,
        .tell = [](void* data) { return cursor_of(data).tell(); },
    };
    Cursor cursor(input);
    SF_INFO info{};
    // libsndfile tells a damaged file from memory that ran out only by what the allocator left.
    errno = 0;
    const std::unique_ptr<SNDFILE, decltype(&sf_close)> file(
        sf_open_virtual(&callbacks, SFM_READ, &info, &cursor), sf_close);
    if (!file && errno == ENOMEM)
        throw std::bad_alloc();
    if (!file || info.channels <= 0 || info.samplerate <= 0 || cursor.stopped())
        return std::nullopt;

    // The length in the header is not trusted: memory grows with what really decodes.
    vqSampleData sound{format_of(info)};
    std::vector<float> block = mem_alloc<float>(BLOCK_FRAMES * info.channels);
    frame_limit = std::min(frame_limit, std::min(input.length, INT64_MAX / MAX_FRAMES_PER_BYTE) *
                                            MAX_FRAMES_PER_BYTE);
    while (sound.frames() < frame_limit && !cursor.stopped()) {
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
    if (sound.samples.empty() || cursor.stopped())
        return std::nullopt;
    sound.samples.shrink_to_fit();
    return sound;
}
