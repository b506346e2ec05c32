// The mixer: eight channels, each playing one sound at its own rate, summed to the device's format.
//
// When its sound is over a channel goes on, without a gap, with the one that was queued, or else
// with the same again. The hook hears of every sound that begins, silence included, in time to
// queue what follows. The mixer has no lock and no thread of its own, and owns no sound.
#pragma once

#include <array>
#include <functional>

#include "host/audio/device.h"

constexpr int MIXER_CHANNELS = 8;

// Without samples it is silence, which lasts until something else is played or queued.
struct vqMixerSound {
    std::span<const int16_t> samples; // whole frames, left before right
    int32_t channels = 1;             // 1 or 2

    bool is_silence() const { return samples.empty(); }
    int64_t frames() const { return std::ssize(samples) / channels; }
    vqMixerSound first(int64_t frames) const {
        return {samples.first(frames * channels), channels};
    }
};

class vqMixer {
public:
    // Called from inside mix(). It may change that channel.
    using Hook = std::function<void(int channel)>;

    explicit vqMixer(Hook hook) : hook_(std::move(hook)) {}

    // Begins with the next mix.
    void play(int channel, vqMixerSound sound);

    // Takes the place of what was queued before. On a silent channel it is the same as play().
    void queue(int channel, vqMixerSound sound);

    // At once, and unknown to the hook.
    void stop(int channel);

    bool is_silent(int channel) const { return voices_[channel].sound.is_silence(); }

    // Frames a second. At 0 or less the channel stands still and is not heard.
    void set_rate(int channel, int32_t rate) { voices_[channel].rate = rate; }

    // At volume 1 and master volume 1 a channel takes an eighth of the range. Panning runs from 0
    // (left) to 1 (right); away from the middle it turns the other side down.
    void set_volume(int channel, float volume, float panning);
    void set_master_volume(float volume) { master_volume_ = volume; }

    // The sum saturates.
    void mix(std::span<vqAudioFrame> frames);

private:
    struct Level {
        float left = 0;
        float right = 0;
    };

    struct Voice {
        vqMixerSound sound;
        vqMixerSound next;
        int64_t position = 0; // in frames, times AUDIO_RATE
        int32_t rate = 0;
        Level gain;
        bool announced = true;

        Level level() const;
    };

    void add_channel(int channel, std::span<Level> sums);

    Hook hook_;
    std::array<Voice, MIXER_CHANNELS> voices_;
    float master_volume_ = 1;
};
