// The eight playback channels: who has each, and what follows when a sound on it is over.
//
// A sample's channel looks after itself. The mixer's hook counts its passes, queues the last one
// and the silence after it, posts the events and gives the channel up. The music's channel plays
// the buffers that streaming.h hands to it, and falls silent when the next one is late.
//
// One mutex guards the channels and the mixer, and every function here takes it.
#pragma once

#include <optional>

#include "base/error.h"
#include "base/object_id.h"
#include "host/audio/mixer.h"
#include "host/audio/sound_decoder.h"

constexpr int32_t FULL_VOLUME = 64;
constexpr int32_t PANNING_LEFT = 0;
constexpr int32_t PANNING_CENTRE = 128;
constexpr int32_t PANNING_RIGHT = 255;

// Opens the device. At a start volume of FULL_VOLUME one channel alone fills the range.
vqError snd_ahi_init(int32_t start_volume);

// Closes it, if it is open. Whatever still plays is cut off.
void snd_audio_shutdown();

// From 0 to FULL_VOLUME, which stands for the start volume. Forgotten when the device opens.
void snd_set_master_volume(int32_t volume);

// Samples. They are named by their identifiers, and one may be on several channels.

struct vqSampleSettings {
    int32_t pitch = 0; // frames a second
    int32_t volume = FULL_VOLUME;
    int32_t panning = PANNING_CENTRE;
};

struct vqSamplePlay {
    vqObjectId id;
    const vqSampleData* data = nullptr; // must last until the sample has ended or is stopped
    vqSampleSettings settings;
    int32_t passes = 1;          // 0 or less: until it is stopped
    std::optional<int32_t> time; // milliseconds to play, in place of `passes`
};

struct vqSampleProgress {
    int32_t milliseconds = 0; // since the pass began
    int32_t pass = 0;         // from 1; 0 until the device has begun the first
};

size_t snd_count_free_channels();

// Starts them all at the same moment, or none.
vqError snd_play_samples(std::span<const vqSamplePlay> batch);

// No event follows. Without an identifier, every sample stops.
void snd_stop_sample(std::optional<vqObjectId> id);

void snd_sample_set_pitch(vqObjectId id, int32_t pitch);
void snd_sample_set_volume(vqObjectId id, int32_t volume, int32_t panning);

// Of its lowest channel; nothing when the sample does not play.
std::optional<vqSampleProgress> snd_sample_elapsed(vqObjectId id);

// Music

enum class vqFeedState {
    Fed,     // a buffer is waiting to begin
    Hungry,  // the last buffer that was handed in plays, and the one before it is free again
    Starved, // that one is over too
};

// Takes a channel and returns its number.
vqResult<int> snd_feed_begin(vqMixerSound first_buffer, int32_t rate, int32_t volume);
vqFeedState snd_feed_state(int channel);
void snd_feed(int channel, vqMixerSound buffer);
void snd_feed_set_volume(int channel, int32_t volume);
void snd_feed_end(int channel);
