/*
 * Plays one music source, a decoded stream or a module, by filling two buffers in turn and handing
 * each to a mixer channel. snd_music_start fills the first buffer and takes the channel; later
 * calls of snd_stream_refill fill the other one when the channel has room, or end the playback. A
 * stored playback always has a channel, and once it is stored its source is touched only with the
 * mutex held.
 */
#include "sound/streaming.h"

#include <mutex>

#include "sound/channels.h"
#include "sound/events.h"

namespace {

constexpr int64_t MODULE_BUFFER_FRAMES = 2400;
constexpr int64_t STREAM_BUFFER_FRAMES = 1764;
constexpr int32_t MAX_BUFFER_GROWTH = 8;

struct Playback {
    vqMusicSource* source = nullptr;
    vqMusicPlay play;
    int channel = 0;
    std::array<std::vector<int16_t>, 2> buffers;
    size_t newest = 0;  // the buffer that was filled last
    bool ended = false; // that buffer holds the end of the last pass

    vqMixerSound newest_sound() const {
        return {buffers[newest], snd_music_format(*source).channels};
    }
};

// The mutex is taken before that of the channels, and never by the mixer.
struct Streaming {
    std::mutex mutex;
    std::optional<Playback> playback;
} streaming;

// A buffer must outlast several of the device's blocks, so a faster stream gets longer ones.
int64_t buffer_frames(const vqMusicSource& source) {
    const auto* stream = std::get_if<vqSoundObject>(&source);
    if (!stream)
        return MODULE_BUFFER_FRAMES;
    // Rounds up: a frequency equal to AUDIO_RATE gives 1, and one above it gives 2. The max keeps
    // a zero or negative frequency at 1, and the cap stops at 8 * 1764 = 14112 frames.
    const int32_t growth = (std::max(stream->format.frequency, 1) - 1) / AUDIO_RATE + 1;
    return STREAM_BUFFER_FRAMES * std::min(growth, MAX_BUFFER_GROWTH);
}

// Returns the part of the buffer that a stream had nothing for, silenced.
std::span<int16_t> produce(vqMusicSource& source, std::span<int16_t> buffer) {
    auto* stream = std::get_if<vqSoundObject>(&source);
    if (!stream) {
        mod_render(std::get<vqModule>(source), buffer);
        return {};
    }
    // snd_decode counts frames and the buffer counts samples, so 1000 stereo frames put the rest
    // at sample 2000. An empty rest, which a module always gives, tells fill_next_buffer that no
    // end was met.
    const auto rest = buffer.subspan(snd_decode(*stream, buffer) * stream->format.channels);
    std::ranges::fill(rest, 0);
    return rest;
}

void rewind(vqMusicSource& source) {
    if (auto* stream = std::get_if<vqSoundObject>(&source))
        stream->position = 0;
    else
        std::get<vqModule>(source).play = {};
}

void fill_next_buffer(Playback& playback) {
    playback.newest = 1 - playback.newest;
    // A stream that ends exactly with the buffer leaves no rest here. Its end is met at the next
    // fill, when the whole buffer is rest.
    const std::span<int16_t> rest = produce(*playback.source, playback.buffers[playback.newest]);
    if (rest.empty())
        return;
    vqMusicPlay& play = playback.play;
    // With 2 passes, the first end finds 1 >= 2 false, raises the counter to 2 and fills the rest
    // from the start. The second end finds 2 >= 2, and the silence stays.
    playback.ended = play.passes > 0 && play.pass_counter >= play.passes;
    if (playback.ended)
        return;
    ++play.pass_counter;
    rewind(*playback.source);
    produce(*playback.source, rest);
}

// These three need the mutex held.

void release_channel() {
    // The channel must be ended before the reset frees the buffers it was fed from.
    snd_feed_end(streaming.playback->channel);
    streaming.playback.reset();
}

void stop_playback() {
    rewind(*streaming.playback->source);
    release_channel();
}

vqModule* playing_module() {
    return streaming.playback ? std::get_if<vqModule>(streaming.playback->source) : nullptr;
}

} // namespace

vqError snd_music_start(vqMusicSource& source, vqMusicPlay play) {
    // Tested before the source moves. Only this thread takes channels, so the answer holds.
    if (snd_count_free_channels() == 0)
        return ERR_NO_AUDIO_CHANNEL;
    const vqSoundFormat format = snd_music_format(source);
    Playback playback{&source, play};
    for (std::vector<int16_t>& buffer : playback.buffers)
        buffer.resize(buffer_frames(source) * format.channels);
    // No lock is needed yet, as the refill cannot reach this source until the playback is stored
    // below.
    produce(source, playback.buffers[playback.newest]);

    const std::scoped_lock lock(streaming.mutex);
    playback.channel =
        VQ_TRY(snd_feed_begin(playback.newest_sound(), format.frequency, play.volume));
    // Moving the vectors hands over their storage, so the samples just given to the channel keep
    // their addresses.
    streaming.playback = std::move(playback);
    return VQ_OK;
}

std::optional<int32_t> snd_music_pause() {
    const std::scoped_lock lock(streaming.mutex);
    if (!streaming.playback)
        return std::nullopt;
    const int32_t pass_counter = streaming.playback->play.pass_counter;
    release_channel();
    return pass_counter;
}

void snd_music_stop() {
    const std::scoped_lock lock(streaming.mutex);
    if (streaming.playback)
        stop_playback();
}

void snd_music_set_volume(int32_t volume) {
    const std::scoped_lock lock(streaming.mutex);
    if (streaming.playback)
        snd_feed_set_volume(streaming.playback->channel, volume);
}

void snd_music_seek(vqSoundObject& stream, int32_t milliseconds) {
    const std::scoped_lock lock(streaming.mutex);
    // The product needs 64 bits: 60000 ms at 44100 Hz makes 2646000000, beyond int32_t, before the
    // division brings it to 2646000.
    snd_seek(stream, int64_t{milliseconds} * stream.format.frequency / 1000);
}

int32_t snd_stream_position(const vqSoundObject& stream) {
    const std::scoped_lock lock(streaming.mutex);
    return snd_milliseconds(stream.position, stream.format.frequency);
}

vqSongPosition snd_music_position() {
    const std::scoped_lock lock(streaming.mutex);
    const vqModule* module = playing_module();
    return module ? vqSongPosition{module->play.song_pos, module->play.row} : vqSongPosition{};
}

void snd_music_jump(uint8_t song_pos) {
    const std::scoped_lock lock(streaming.mutex);
    if (vqModule* module = playing_module())
        module->play.req_song_pos = song_pos;
}

void snd_stream_refill() {
    const std::scoped_lock lock(streaming.mutex);
    if (!streaming.playback)
        return;
    Playback& playback = *streaming.playback;
    const vqFeedState state = snd_feed_state(playback.channel);
    // An ended playback gets no more buffers and waits for Starved, so that its last one is heard
    // out. One that starves before its end is fed again, not stopped.
    if (!playback.ended && state != vqFeedState::Fed) {
        fill_next_buffer(playback);
        snd_feed(playback.channel, playback.newest_sound());
    } else if (state == vqFeedState::Starved) {
        // Copied out first, because stop_playback destroys what `playback` refers to.
        const vqObjectId id = playback.play.id;
        stop_playback();
        snd_event_push({vqSoundEventKind::MusicEnd, id});
    }
}
