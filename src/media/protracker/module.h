// The replayer for four-channel Protracker modules.
//
// A song is a list of patterns, a pattern is 64 rows, and a row has one cell for each channel: a
// note, a sample and an effect. The sequencer runs once a tick, reads a row every few ticks, and
// leaves each channel with a sample, a step and a volume. The mixer plays those until the next
// tick, at twice the output rate and without interpolation. A song never ends; it starts again.
//
// The replayer has a voice of its own, which is kept on purpose: volumes stop at 63, volume slides
// act on a row's first tick too, arpeggios run downward, F00 does nothing, and channels 2 and 3 are
// the left ones.
#pragma once

#include <array>
#include <optional>

#include "base/chunks.h"

constexpr int64_t MOD_SIGNATURE_OFFSET = 1080;
constexpr uint32_t MOD_SIGNATURE = fourcc("M.K.");

constexpr int32_t MOD_OUTPUT_RATE = 48000;
constexpr int32_t MOD_MIX_RATE = 2 * MOD_OUTPUT_RATE;

constexpr int32_t MOD_CHANNELS = 4;
constexpr int32_t MOD_SAMPLES = 31;
constexpr int32_t MOD_ORDERS = 128;
constexpr int32_t MOD_ROWS = 64;

// Places in a sample count in bytes, with this many bits of fraction.
constexpr int MOD_FRACTION_BITS = 14;
using vqModPlace = int64_t;

struct vqModCell {
    int32_t period = 0;     // 0: no note
    int32_t sample_num = 0; // 0: none; up to 255
    int32_t effect = 0;
    int32_t param = 0;

    int32_t param_hi() const { return param >> 4; }
    int32_t param_lo() const { return param & 15; }
};

// The loop is as the file has it, and may reach past the sample and even past the image.
struct vqModSample {
    int64_t data = 0; // an offset in the image
    vqModPlace length = 0;
    vqModPlace loop_start = 0;
    vqModPlace loop_length = 0;
    int32_t finetune = 0; // the row of the period table
    int32_t default_volume = 0;
};

// Vibrato or tremolo.
struct vqModOscillator {
    int32_t speed = 0;
    int32_t depth = 0;
    int32_t waveform = 0;
    int32_t position = 0; // 0 to 63
};

// What a cell orders for the ticks of its own row only.
struct vqModRowEffects {
    int32_t porta_step = 0;
    bool tone_portamento = false;
    int32_t arpeggio = 0;
    int32_t vibrato_speed = 0;
    int32_t tremolo_speed = 0;
    int32_t vol_slide = 0;
    int32_t trig_ticks = 0; // until the sample starts again
    int32_t retrig_ticks = 0;
    bool skip_pitch = false; // on the first tick
};

enum class vqModLoopState { None, Marked, Looping };

struct vqModChannel {
    // What the mixer plays.
    int32_t sample_num = 0;
    int32_t next_sample_num = 0; // takes over at the end of the loop
    vqModPlace pos = 0;          // negative: stopped
    int32_t step = 0;
    int32_t out_volume = 0;

    int32_t last_sample_num = 0; // as last written in a cell
    int32_t note_period = 0;     // likewise
    int32_t finetune = 0;
    int32_t period = 0;
    int32_t cur_period = 0; // with slides and vibrato
    int32_t volume = 0;

    vqModRowEffects row;
    vqModOscillator vibrato;
    vqModOscillator tremolo;
    int32_t tp_speed = 0; // tone portamento
    int32_t tp_target = 0;
    int32_t cut_ticks = 0;
    vqModPlace offset_mem = 0;
    int32_t gliss_funk = 0; // the glissando switch, or 16 times the funk speed
    int32_t funk_acc = 0;
    int32_t funk_pos = 0;
    int32_t loop_row = 0;
    int32_t loop_count = 0;
    vqModLoopState loop_state = vqModLoopState::None;
};

// The last input of a two-stage low-pass filter, and the last output of each stage.
struct vqModFilter {
    float input = 0;
    float first = 0;
    float second = 0;
};

// Everything that playing changes. As constructed, it is the start of the song.
struct vqModPlayState {
    std::array<vqModChannel, MOD_CHANNELS> channels;
    int32_t song_pos = 0; // these two name the row that is read next, not the one that sounds
    int32_t row = 0;
    std::optional<uint8_t> req_song_pos; // where the next mod_render goes on
    int32_t speed = 6;                   // ticks a row
    int32_t tick = 0;                    // ticks left in this row
    int32_t pattern_delay = 0;
    int32_t tick_samples = MOD_MIX_RATE / 50;
    int32_t tick_counter = 0;
    bool filter_on = false;
    std::array<vqModFilter, 2> filters;
};

struct vqModule {
    vqBytes image; // the file; the funk effect changes its samples for good
    std::array<vqModSample, MOD_SAMPLES + 1> samples; // number 0 is empty
    int32_t song_length = 0;
    vqModPlayState play;
};

// Nothing when the image lacks patterns that its order list names.
std::optional<vqModule> mod_load(vqBytes image);

vqModCell mod_cell(const vqModule& module, int32_t song_pos, int32_t row, int32_t channel);

void mod_tick(vqModule& module);

// Fills `samples` with stereo frames at MOD_OUTPUT_RATE.
void mod_render(vqModule& module, std::span<int16_t> samples);
