/*
 * Shares a fixed set of mixer channels between samples and streamed music. The host calls mix()
 * for output; the mixer calls snd_sound_hook when a channel goes on to its next sound, and the
 * hook queues the one after it. Samples are thus driven from pass to pass by the hook, while for
 * music it only notes that a buffer is wanted and mix() asks the host for a refill. The functions
 * for the rest of the program and mix() take the same mutex, and the helpers expect it to be held.
 */
#include "sound/channels.h"

#include <algorithm>
#include <mutex>
#include <ranges>

#include "base/numbers.h"
#include "host/clock.h"
#include "media/sound/sound_object.h"
#include "sound/events.h"
#include "sound/streaming.h"

namespace {

using namespace std::chrono_literals;

enum class ChannelState { Free, Sample, Music };

// How a sample is played: whole passes, of which the last may be cut short.
struct Passes {
    // Zero or less repeats without end.
    int32_t count = 0;
    int32_t pass_ms = 0;
    int32_t final_ms = 0;
    int64_t final_frames = 0;
};

struct vqChannel {
    ChannelState state = ChannelState::Free;

    vqObjectId id;
    vqMixerSound sound;
    Passes passes;
    // Stays 0 from start() until the hook reports the first pass.
    int64_t passes_begun = 0;
    vqTime pass_start{};

    vqFeedState feed = vqFeedState::Fed;
};

void snd_sound_hook(int number);

struct Audio {
    std::mutex mutex;
    vqMixer mixer{snd_sound_hook};
    std::array<vqChannel, MIXER_CHANNELS> channels;
    int32_t start_volume = 0;
    bool refill_due = false;
} audio;

constexpr auto ALL_CHANNELS = std::views::iota(0, MIXER_CHANNELS);

// All of these need the mutex held.

auto channels_in(ChannelState state) {
    return std::views::filter(ALL_CHANNELS,
                              [=](int number) { return audio.channels[number].state == state; });
}

auto channels_of(vqObjectId id) {
    return std::views::filter(channels_in(ChannelState::Sample),
                              [=](int number) { return audio.channels[number].id == id; });
}

size_t count_free_channels() { return std::ranges::distance(channels_in(ChannelState::Free)); }

// Resetting the whole record also makes the channel Free.
void release(int number) {
    audio.mixer.stop(number);
    audio.channels[number] = {};
}

void set_volume(int number, int32_t volume, int32_t panning) {
    // The centre is set apart because the division need not give exactly one half.
    const float place =
        panning == PANNING_CENTRE ? 0.5f : static_cast<float>(panning) / PANNING_RIGHT;
    audio.mixer.set_volume(number, static_cast<float>(volume) / FULL_VOLUME, place);
}

// There must be a free channel.
int start(const vqChannel& channel, vqMixerSound first_sound, vqSampleSettings settings) {
    // front() of an empty view is undefined, so callers compare count_free_channels() first, under
    // the same lock.
    const int number = channels_in(ChannelState::Free).front();
    audio.channels[number] = channel;
    audio.mixer.play(number, first_sound);
    audio.mixer.set_rate(number, settings.pitch);
    set_volume(number, settings.volume, settings.panning);
    return number;
}

Passes plan_passes(const vqSamplePlay& play) {
    const int64_t frames = play.data->frames();
    const int64_t pitch = play.settings.pitch;
    const int32_t pass_ms = snd_milliseconds(frames, play.settings.pitch);
    if (!play.time)
        return {play.passes, pass_ms, pass_ms, frames};

    // At least one frame, as a last pass without any would be silence. The 64-bit pitch keeps the
    // product from overflowing.
    const auto frames_in = [&](int32_t time) { return std::max<int64_t>(pitch * time / 1000, 1); };
    const int32_t time = *play.time;
    if (pass_ms == 0) {
        // Too short to be counted in milliseconds.
        const int64_t last_frame = frames_in(time) - 1;
        // Counting by the index of the last frame avoids an empty extra pass on exact multiples.
        // With 20 frames at 48000 Hz for 2 ms, 96 frames are due: the last has index 95, which
        // gives 5 passes, the final one of 16 frames.
        return {saturate_to_int32(last_frame / frames + 1), 0, time, last_frame % frames + 1};
    }
    const int32_t rest = time % pass_ms;
    if (rest == 0)
        return {time / pass_ms, pass_ms, pass_ms, frames};
    // One second of sound played for 2500 ms gives 3 passes, the last of 500 ms. Since pass_ms is
    // rounded, the frames for the rest are held to what the sound has.
    return {time / pass_ms + 1, pass_ms, rest, std::min(frames_in(rest), frames)};
}

// Counted from 1. After the last pass comes silence.
vqMixerSound sound_of_pass(const vqChannel& channel, int64_t pass) {
    // With a count of 3, passes 1 and 2 are whole, pass 3 has final_frames, and pass 4 is empty,
    // which tells the hook that the sample is over.
    if (channel.passes.count <= 0 || pass < channel.passes.count)
        return channel.sound;
    return channel.sound.first(pass == channel.passes.count ? channel.passes.final_frames : 0);
}

void post_sample_event(const vqChannel& channel, vqSoundEventKind kind, int32_t extra_ms) {
    const auto starts = static_cast<int32_t>(channel.passes_begun);
    // Time played is the passes before this one plus extra_ms. In passes of 1000 ms, the third
    // start is reported at 2000, and an end after a final 500 ms at 2500.
    snd_event_push({kind, channel.id, (starts - 1) * channel.passes.pass_ms + extra_ms, starts});
}

// Runs inside mix(), with the mutex already held, so it must not call the public functions here,
// which would lock it again.
void snd_sound_hook(int number) {
    vqChannel& channel = audio.channels[number];
    const bool silent = audio.mixer.is_silent(number);
    if (channel.state == ChannelState::Music) {
        // Silence means that the last buffer ran out before another was fed. Otherwise that buffer
        // has just begun and the next is wanted.
        channel.feed = silent ? vqFeedState::Starved : vqFeedState::Hungry;
        // Silence follows unless snd_feed queues a buffer in time.
        audio.mixer.queue(number, {});
        audio.refill_due = true;
    } else if (silent) {
        // The event is made from the channel's record, so it has to come before the release wipes
        // it.
        post_sample_event(channel, vqSoundEventKind::SampleEnd, channel.passes.final_ms);
        release(number);
    } else {
        channel.pass_start = host_now();
        ++channel.passes_begun;
        // The pass now beginning was queued earlier, so the one to queue is the next. During the
        // last pass that is silence.
        audio.mixer.queue(number, sound_of_pass(channel, channel.passes_begun + 1));
        post_sample_event(channel, vqSoundEventKind::SampleLoop, 0);
    }
}

vqAudioState mix(std::span<vqAudioFrame> frames) {
    const std::scoped_lock lock(audio.mutex);
    audio.mixer.mix(frames);
    // Reading the flag clears it, so one wish for data leads to one refill. It goes before the
    // other answers and is acted on after the lock is gone.
    if (std::exchange(audio.refill_due, false))
        return vqAudioState::NeedsRefill;
    return count_free_channels() == MIXER_CHANNELS ? vqAudioState::Idle : vqAudioState::Playing;
}

} // namespace

vqError snd_ahi_init(int32_t start_volume) {
    // Set before the output opens, as snd_set_master_volume reads it without the lock.
    audio.start_volume = start_volume;
    snd_set_master_volume(FULL_VOLUME);
    return host_audio_open({mix, snd_stream_refill}) ? VQ_OK : ERR_AUDIO;
}

void snd_audio_shutdown() { host_audio_close(); }

void snd_set_master_volume(int32_t volume) {
    // The start volume is the ceiling: a master volume of half gives half of it.
    const float full = static_cast<float>(audio.start_volume) / FULL_VOLUME * MIXER_CHANNELS;
    const std::scoped_lock lock(audio.mutex);
    audio.mixer.set_master_volume(full * std::clamp(volume, 0, FULL_VOLUME) / FULL_VOLUME);
}

size_t snd_count_free_channels() {
    const std::scoped_lock lock(audio.mutex);
    return count_free_channels();
}

vqError snd_play_samples(std::span<const vqSamplePlay> batch) {
    const std::scoped_lock lock(audio.mutex);
    // The batch starts as a whole or not at all. The lock is held throughout, so no mix can begin
    // with only some of the samples.
    if (batch.size() > count_free_channels())
        return ERR_NO_AUDIO_CHANNEL;
    for (const vqSamplePlay& play : batch) {
        const vqChannel channel{.state = ChannelState::Sample,
                                .id = play.id,
                                .sound = {play.data->samples, play.data->format.channels},
                                .passes = plan_passes(play)};
        start(channel, sound_of_pass(channel, 1), play.settings);
    }
    host_audio_resume();
    return VQ_OK;
}

void snd_stop_sample(std::optional<vqObjectId> id) {
    const std::scoped_lock lock(audio.mutex);
    // Releasing changes the state that the view filters by, but only for a number already passed.
    for (const int number : channels_in(ChannelState::Sample))
        if (!id || audio.channels[number].id == id)
            release(number);
}

void snd_sample_set_pitch(vqObjectId id, int32_t pitch) {
    const std::scoped_lock lock(audio.mutex);
    for (const int number : channels_of(id))
        audio.mixer.set_rate(number, pitch);
}

void snd_sample_set_volume(vqObjectId id, int32_t volume, int32_t panning) {
    const std::scoped_lock lock(audio.mutex);
    for (const int number : channels_of(id))
        set_volume(number, volume, panning);
}

std::optional<vqSampleProgress> snd_sample_elapsed(vqObjectId id) {
    const std::scoped_lock lock(audio.mutex);
    auto numbers = channels_of(id);
    if (numbers.empty())
        return std::nullopt;
    // If the sample plays on several channels, the lowest number answers.
    const vqChannel& channel = audio.channels[numbers.front()];
    if (channel.passes_begun == 0)
        return vqSampleProgress{};
    // The time is that since the present pass began, not since the first.
    return vqSampleProgress{saturate_to_int32((host_now() - channel.pass_start) / 1ms),
                            saturate_to_int32(channel.passes_begun)};
}

vqResult<int> snd_feed_begin(vqMixerSound first_buffer, int32_t rate, int32_t volume) {
    const std::scoped_lock lock(audio.mutex);
    if (count_free_channels() == 0)
        return ERR_NO_AUDIO_CHANNEL;
    // mix() waits for the lock, so it cannot find the channel still free and answer Idle before
    // start() is done.
    host_audio_resume();
    return start({ChannelState::Music}, first_buffer, {rate, volume});
}

vqFeedState snd_feed_state(int channel) {
    const std::scoped_lock lock(audio.mutex);
    return audio.channels[channel].feed;
}

void snd_feed(int channel, vqMixerSound buffer) {
    const std::scoped_lock lock(audio.mutex);
    audio.channels[channel].feed = vqFeedState::Fed;
    audio.mixer.queue(channel, buffer);
}

void snd_feed_set_volume(int channel, int32_t volume) {
    const std::scoped_lock lock(audio.mutex);
    set_volume(channel, volume, PANNING_CENTRE);
}

// The hook and snd_stop_sample leave music channels alone, so the number from snd_feed_begin stays
// the caller's until this call, even when the feed has starved.
void snd_feed_end(int channel) {
    const std::scoped_lock lock(audio.mutex);
    release(channel);
}
