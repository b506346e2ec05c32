/*
 * Turns the playing sounds into device frames by summing the channels as floats in blocks, then
 * scaling and clamping each block to 16 bits. A voice's position counts frames times AUDIO_RATE,
 * so adding the rate for each output frame is exact and no rounding error builds up. The hook runs
 * in the middle of the summing and may change the voice, so whatever depends on the voice's sound
 * is read again after it.
 */
#include "host/audio/mixer.h"

#include <utility>

#include "base/numbers.h"

namespace {

constexpr size_t SUM_FRAMES = 256;

int16_t saturated(float level) {
    return static_cast<int16_t>(rt_round_to_int(std::clamp<float>(level, INT16_MIN, INT16_MAX)));
}

vqAudioFrame frame_of(vqMixerSound sound, int64_t index) {
    if (sound.is_silence())
        return {};
    const int64_t first = index * sound.channels;
    // With one channel both indices are the same sample, so mono is heard on both sides.
    return {sound.samples[first], sound.samples[first + sound.channels - 1]};
}

} // namespace

void vqMixer::play(int channel, vqMixerSound sound) {
    Voice& voice = voices_[channel];
    // With itself as the next sound, a sound repeats until something else is queued.
    voice.sound = voice.next = sound;
    voice.position = 0;
    // Silence counts as announced already, which is why stop() never reaches the hook.
    voice.announced = sound.is_silence();
}

void vqMixer::queue(int channel, vqMixerSound sound) {
    if (is_silent(channel))
        play(channel, sound);
    else
        voices_[channel].next = sound;
}

void vqMixer::stop(int channel) { play(channel, {}); }

void vqMixer::set_volume(int channel, float volume, float panning) {
    // Panning 0.25 gives factors of 1 for the left and 0.5 for the right; at 0.5 both are 1.
    voices_[channel].gain = {volume * std::min(2 - 2 * panning, 1.0f),
                             volume * std::min(2 * panning, 1.0f)};
}

// On the straight line between two frames, of which the second may be the next sound's first.
vqMixer::Level vqMixer::Voice::level() const {
    const int64_t index = position / AUDIO_RATE;
    // At a rate of 24000 the second output frame has position 24000, which is index 0 and share
    // 0.5.
    const float share = static_cast<float>(position % AUDIO_RATE) / AUDIO_RATE;
    const bool is_last = (index + 1) * sound.channels == std::ssize(sound.samples);
    const vqAudioFrame from = frame_of(sound, index);
    const vqAudioFrame to = is_last ? frame_of(next, 0) : frame_of(sound, index + 1);
    return {from.left + (to.left - from.left) * share,
            from.right + (to.right - from.right) * share};
}

void vqMixer::add_channel(int channel, std::span<Level> sums) {
    Voice& voice = voices_[channel];
    if (!std::exchange(voice.announced, true))
        hook_(channel);

    // Measured only after the hook, which may have played another sound.
    int64_t length = voice.sound.frames() * AUDIO_RATE;
    for (Level& sum : sums) {
        if (length == 0 || voice.rate <= 0)
            return;
        const Level level = voice.level();
        sum.left += level.left * voice.gain.left;
        sum.right += level.right * voice.gain.right;

        voice.position += voice.rate;
        if (voice.position < length)
            continue;
        // No sound is stepped over, so even an absurd rate calls the hook only once a frame.
        voice.sound = voice.next;
        // The overshoot carries into the next sound, so the pitch holds across the seam. The
        // divisor of at least 1 keeps silence from dividing by zero.
        voice.position -= length;
        voice.position %= std::max<int64_t>(voice.sound.frames() * AUDIO_RATE, 1);
        hook_(channel);
        length = voice.sound.frames() * AUDIO_RATE;
    }
}

void vqMixer::mix(std::span<vqAudioFrame> frames) {
    const float scale = master_volume_ / MIXER_CHANNELS;
    while (!frames.empty()) {
        const size_t count = std::min(frames.size(), SUM_FRAMES);
        std::array<Level, SUM_FRAMES> sums{};
        for (int channel = 0; channel < MIXER_CHANNELS; ++channel)
            add_channel(channel, std::span(sums).first(count));
        for (size_t i = 0; i < count; ++i)
            frames[i] = {saturated(sums[i].left * scale), saturated(sums[i].right * scale)};
        frames = frames.subspan(count);
    }
}
