/*
 * Mixes the four channels into 16-bit stereo. mod_render asks mix_sample for two samples per
 * output frame and averages them; mix_sample counts samples and calls mod_tick when a tick is
 * over, so the sequencer moves only as fast as sound is drawn. The two filters keep their state
 * between calls.
 */
#include "media/protracker/module.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "base/numbers.h"

namespace {

// A loop of one word is how the format says "no loop".
constexpr vqModPlace NO_LOOP = 2 << MOD_FRACTION_BITS;

const double FILTER_WARP = std::atan(4000 * std::numbers::pi / MOD_OUTPUT_RATE);
const double FILTER_POLE = (1 - FILTER_WARP) / (1 + FILTER_WARP);
const float FILTER_FEEDBACK = static_cast<float>(FILTER_POLE);
// Keeps a steady level unchanged: 2 * 0.204 + 0.592 is 1.
const float FILTER_INPUT = static_cast<float>((1 - FILTER_POLE) / 2);

// A dying tail is cut long after it has ceased to count, before it reaches the slow denormals.
constexpr float FILTER_FLOOR = 1e-20f;

using Levels = std::array<int32_t, 2>; // left and right

int32_t next_level(const vqModule& module, vqModChannel& channel) {
    if (channel.pos < 0)
        return 0;
    const vqModSample& sample = module.samples[channel.sample_num];
    if (sample.loop_length <= NO_LOOP) {
        if (channel.pos >= sample.length) {
            channel.pos = -1;
            return 0;
        }
    } else if (channel.pos >= sample.loop_start + sample.loop_length) {
        // Subtracting, rather than setting the loop's start, keeps the overshoot and so the pitch.
        // A waiting sample takes over from the next call; `sample` still names the old one here.
        channel.pos -= sample.loop_length;
        if (channel.next_sample_num != 0)
            channel.sample_num = channel.next_sample_num;
    }
    const int64_t offset = sample.data + (channel.pos >> MOD_FRACTION_BITS);
    channel.pos += channel.step;
    // Loops may reach past the image, and that part is silent.
    if (offset >= std::ssize(module.image))
        return 0;
    return static_cast<int8_t>(module.image[offset]) * channel.out_volume;
}

float filter_stage(float input, float last_input, float last_output) {
    const float output = FILTER_INPUT * (input + last_input) + FILTER_FEEDBACK * last_output;
    return std::abs(output) < FILTER_FLOOR ? 0 : output;
}

int32_t low_pass(vqModFilter& filter, int32_t level) {
    const auto input = static_cast<float>(level);
    const float first = filter_stage(input, filter.input, filter.first);
    // The braces are evaluated in full before the assignment, so filter.first is still the
    // previous output.
    filter = {input, first, filter_stage(first, filter.first, filter.second)};
    return to_int32_in_range(filter.second);
}

// One sample at MOD_MIX_RATE.
Levels mix_sample(vqModule& module) {
    vqModPlayState& play = module.play;
    // A fresh state therefore starts with 1920 silent samples before its first tick.
    if (play.tick_counter >= play.tick_samples) {
        play.tick_counter -= play.tick_samples;
        mod_tick(module);
    }
    ++play.tick_counter;

    const auto level = [&](int channel) { return next_level(module, play.channels[channel]); };
    // Two channels at -128 and volume 63 sum to -16128, which scales to -32130 and still fits 16
    // bits.
    Levels levels = {(level(1) + level(2)) * 255 >> 7, (level(0) + level(3)) * 255 >> 7};
    for (size_t side = 0; side < levels.size(); ++side) {
        if (play.filter_on)
            levels[side] = low_pass(play.filters[side], levels[side]);
        levels[side] = std::clamp<int32_t>(levels[side], INT16_MIN, INT16_MAX);
    }
    return levels;
}

} // namespace

void mod_render(vqModule& module, std::span<int16_t> samples) {
    vqModPlayState& play = module.play;
    // The request is used up here. The row that is sounding still finishes its ticks before the
    // new position is read.
    if (const std::optional<uint8_t> requested = std::exchange(play.req_song_pos, {})) {
        play.song_pos = *requested < MOD_ORDERS ? *requested : 0;
        play.row = 0;
    }
    // A last odd element is left untouched.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        const Levels first = mix_sample(module);
        const Levels second = mix_sample(module);
        samples[i] = static_cast<int16_t>((first[0] + second[0]) >> 1);
        samples[i + 1] = static_cast<int16_t>((first[1] + second[1]) >> 1);
    }
}
