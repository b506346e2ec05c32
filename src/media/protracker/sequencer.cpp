/*
 * Advances the song by one tick at a time. When a row's ticks are used up, mod_tick has play_row
 * read the next one: a CellReader for each channel sets sample, pitch and position, leaves the
 * row's continuing effects in channel.row, and may move the shared Cursor that decides which row
 * follows. Then, on that tick as on the others, pitch, volume and retriggering are worked out for
 * each channel, and the mixer plays the outcome.
 */
#include "media/protracker/module.h"

#include <algorithm>
#include <utility>

#include "media/protracker/tables.h"

namespace {

// The order is the file format's: a cell's effect digit, 0 to 15, is cast straight to this type,
// so no entry may be moved or removed.
enum class Effect {
    Arpeggio,
    SlideUp,
    SlideDown,
    TonePortamento,
    Vibrato,
    PortamentoAndVolume,
    VibratoAndVolume,
    Tremolo,
    Unused,
    SampleOffset,
    VolumeSlide,
    Jump,
    SetVolume,
    Break,
    Extended,
    SetSpeed,
};

// Cast in the same way from the upper digit of the Extended effect's parameter.
enum class Extended {
    Filter,
    FineSlideUp,
    FineSlideDown,
    Glissando,
    VibratoWaveform,
    Finetune,
    PatternLoop,
    TremoloWaveform,
    Unused,
    Retrigger,
    FineVolumeUp,
    FineVolumeDown,
    NoteCut,
    NoteDelay,
    PatternDelay,
    Funk,
};

enum class Waveform { Sine, Ramp, Square, SecondRamp };

constexpr int32_t MAX_VOLUME = 63;
constexpr int32_t MIN_PERIOD = 113;
constexpr int32_t MAX_PERIOD = 856;
constexpr int32_t LAST_NOTE = MOD_NOTES - 1;
constexpr int32_t LAST_ROW = MOD_ROWS - 1;
constexpr int32_t LOWEST_TEMPO = 32;
constexpr int32_t OFFSET_UNIT_BYTES = 256;

// How far a sample of period 1 moves in a fiftieth of a second.
constexpr vqModPlace CLOCK = 1172874197;

int32_t limit_volume(int32_t volume) { return std::clamp(volume, 0, MAX_VOLUME); }
int32_t limit_period(int32_t period) { return std::clamp(period, MIN_PERIOD, MAX_PERIOD); }

// A period that is no note counts as the highest one.
int32_t note_index(int32_t period) {
    // The last note is left out of the search, so a period that is not found yields the end, which
    // is LAST_NOTE itself.
    const auto notes = std::span(MOD_PERIODS).first(LAST_NOTE);
    return static_cast<int32_t>(std::ranges::find(notes, period) - notes.begin());
}

int32_t period_of_note(const vqModChannel& channel, int32_t note) {
    // Each finetune has its own row of MOD_NOTES periods. The min stops an arpeggio's added
    // semitones from running into the next row.
    return MOD_PERIODS[channel.finetune * MOD_NOTES + std::min(note, LAST_NOTE)];
}

int32_t step_from_period(int64_t period) {
    // Period 428 gives 1172874197 / 821760 = 1427, or about 0.087 bytes for each mixed sample.
    // Period 0 has no step, so the sample stands still.
    return period == 0 ? 0 : static_cast<int32_t>(CLOCK / (period * MOD_MIX_RATE / 50));
}

// The search runs on into the rows of the following finetunes.
int32_t rounded_to_note(const vqModChannel& channel, int32_t period) {
    const auto periods = std::span(MOD_PERIODS).subspan(channel.finetune * MOD_NOTES);
    const auto found = std::ranges::find_if(periods, [&](int32_t note) { return note <= period; });
    return found == periods.end() ? periods.back() : *found;
}

// Reading a row

// The row being read. Effects change it so that the step to the next row lands where they want.
struct Cursor {
    // play_row adds one to the row and, when that wraps to 0, one to the order. Effects therefore
    // aim one short: row 63 leads to row 0 of the next order. A break_row of 0 means no break.
    int32_t order = 0;
    int32_t row = 0;
    int32_t break_row = 0;
};

// Carries out one cell on its channel.
class CellReader {
public:
    CellReader(vqModule& module, vqModChannel& channel, vqModCell cell, Cursor& cursor)
        : module_(module), channel_(channel), cell_(cell), cursor_(cursor),
          effect_(static_cast<Effect>(cell.effect)), old_pos_(channel.pos), new_pos_(channel.pos) {}

    // The order matters. The old row's effects are needed before they are cleared, choose_sample
    // sets the finetune that start_note tunes by, and the effect comes last because it may
    // overrule the new position, which reaches the channel only at the end.
    void read() {
        end_previous_row();
        choose_sample();
        if (has_note())
            start_note();
        if (channel_.gliss_funk >= 16)
            step_funk();
        apply_effect();
        channel_.pos = new_pos_;
    }

private:
    bool has_note() const { return cell_.period != 0; }
    int32_t tuned_period() const { return period_of_note(channel_, note_index(cell_.period)); }

    void set_period(int32_t period) {
        channel_.period = channel_.tp_target = period;
        channel_.step = step_from_period(period);
    }

    // Vibrato bends cur_period and step but not period, so when it stops without a new note both
    // are put back from period. On a tone portamento cur_period is left alone, since the slide
    // starts from there.
    void end_previous_row() {
        const bool vibrates = effect_ == Effect::Vibrato || effect_ == Effect::VibratoAndVolume;
        if (has_note()) {
            if (effect_ != Effect::TonePortamento)
                channel_.cur_period = channel_.period;
        } else if (channel_.row.vibrato_speed != 0 && !vibrates) {
            channel_.cur_period = channel_.period;
            channel_.step = step_from_period(channel_.period);
        }
        channel_.row = {};
    }

    // A number with a note switches the sample at once. Without a note it only resets the volume
    // and waits in next_sample_num for the loop's end. A note without a number goes back to the
    // last number written only under the three effects named here; otherwise the channel keeps the
    // sample it has.
    void choose_sample() {
        int32_t number = cell_.sample_num;
        if (number != 0)
            channel_.last_sample_num = number;
        else if (has_note() && (effect_ == Effect::Arpeggio || effect_ == Effect::SetVolume ||
                                effect_ == Effect::SetSpeed))
            number = channel_.last_sample_num;
        if (number == 0 || number > MOD_SAMPLES)
            return;

        const vqModSample& sample = module_.samples[number];
        if (cell_.sample_num != 0)
            channel_.volume = limit_volume(sample.default_volume);
        channel_.next_sample_num = has_note() ? 0 : number;
        if (has_note()) {
            channel_.sample_num = number;
            channel_.finetune = sample.finetune;
        }
    }

    void start_note() {
        channel_.vibrato.position = channel_.tremolo.position = 0;
        channel_.note_period = cell_.period;
        // A tone portamento slides towards the new note, so the pitch and the place in the sample
        // must stay as they are. note_period is set before this, as arpeggios count from it.
        if (effect_ == Effect::TonePortamento || effect_ == Effect::PortamentoAndVolume)
            return;
        set_period(tuned_period());
        channel_.cur_period = channel_.period;
        new_pos_ = 0;
    }

    // Inverts the bytes of the sample's loop, one after the other.
    void step_funk() {
        // Speeds accumulate row by row, and a byte is inverted only when the sum is a multiple of
        // 8.
        channel_.funk_acc += MOD_FUNK[channel_.gliss_funk >> 4];
        if (channel_.funk_acc % 8 != 0)
            return;
        channel_.funk_acc = 0;
        const vqModSample& sample = module_.samples[channel_.sample_num];
        if (++channel_.funk_pos > sample.loop_length >> MOD_FRACTION_BITS)
            channel_.funk_pos = 0;
        if (sample.loop_start == 0)
            return;
        const int64_t offset =
            sample.data + (sample.loop_start >> MOD_FRACTION_BITS) + channel_.funk_pos;
        // The loop comes unchecked from the file and may lie beyond the image.
        if (offset < std::ssize(module_.image))
            module_.image[offset] ^= 0xFF;
        channel_.offset_mem = old_pos_ = new_pos_ = channel_.pos + channel_.funk_pos;
    }

    void start_slide(int32_t step) {
        channel_.row.porta_step = step;
        // mod_tick also works out the pitch on the tick that reads the row; this leaves that tick
        // out. At speed 6 a slide of 2 thus moves the period by 10, not 12.
        channel_.row.skip_pitch = true;
    }

    void start_tone_portamento() {
        // Without a note the slide goes on towards the earlier target.
        if (has_note())
            channel_.tp_target = tuned_period();
        channel_.row.tone_portamento = channel_.row.skip_pitch = channel_.tp_speed != 0;
    }

    void start_vibrato() {
        channel_.row.vibrato_speed = channel_.vibrato.speed;
        channel_.row.skip_pitch = true;
    }

    void start_volume_slide() {
        // The upper digit wins when both are set: 0x24 slides up by 2, and 0x04 down by 4.
        channel_.row.vol_slide = cell_.param_hi() != 0 ? cell_.param_hi() : -cell_.param_lo();
    }

    void remember(vqModOscillator& oscillator) const {
        // A digit of 0 keeps what an earlier cell set, separately for speed and depth.
        if (cell_.param_hi() != 0)
            oscillator.speed = cell_.param_hi();
        if (cell_.param_lo() != 0)
            oscillator.depth = cell_.param_lo();
    }

    void start_at_offset() {
        if (!has_note())
            return;
        // Parameter 3 starts the note at byte 768. Parameter 0 uses the channel's remembered
        // offset again.
        if (cell_.param != 0)
            channel_.offset_mem = vqModPlace{cell_.param} * OFFSET_UNIT_BYTES << MOD_FRACTION_BITS;
        new_pos_ = channel_.offset_mem;
    }

    void break_pattern() {
        // The two digits are read as decimal, so 0x32 is row 32. Row 0 cannot go into break_row,
        // where 0 means none, so it and rows above 63 end the pattern in the ordinary way.
        const int32_t row = 10 * cell_.param_hi() + cell_.param_lo();
        if (row != 0 && row <= LAST_ROW)
            cursor_.break_row = row;
        else
            cursor_.row = LAST_ROW;
    }

    void set_speed() {
        // From 32 up the parameter is a tempo: 125 gives 5760000 / 3000 = 1920 samples a tick, a
        // fiftieth of a second. Below that it is the number of ticks in a row, and 0 is ignored so
        // that speed stays at least 1.
        if (cell_.param >= LOWEST_TEMPO)
            module_.play.tick_samples = MOD_MIX_RATE * 60 / (cell_.param * 24);
        else if (cell_.param != 0)
            module_.play.speed = cell_.param;
    }

    // With 0 this marks the row to return to, and meeting the mark again during the loop changes
    // nothing. Otherwise it jumps back `repeats` times: with 2 the count goes 2, 1, 0, and the
    // third arrival clears the state and plays on, so the passage sounds three times.
    void loop_pattern(int32_t repeats) {
        if (repeats == 0) {
            if (channel_.loop_state == vqModLoopState::None) {
                channel_.loop_state = vqModLoopState::Marked;
                channel_.loop_row = cursor_.row;
            }
            return;
        }
        if (std::exchange(channel_.loop_state, vqModLoopState::Looping) != vqModLoopState::Looping)
            channel_.loop_count = repeats;
        if (channel_.loop_count == 0) {
            channel_.loop_state = vqModLoopState::None;
            return;
        }
        --channel_.loop_count;
        // Matters when the loop starts at row 0: the cursor's row is then -1, play_row arrives at
        // 0 and adds one to the order, which this takes back. For other rows the order is not
        // used, unless another cell breaks the pattern.
        --cursor_.order;
        cursor_.row = channel_.loop_row - 1;
    }

    void apply_effect();
    void apply_extended_effect(Extended effect, int32_t value);

    vqModule& module_;
    vqModChannel& channel_;
    const vqModCell cell_;
    Cursor& cursor_;
    const Effect effect_;
    vqModPlace old_pos_; // for an effect that keeps the note from restarting the sample
    vqModPlace new_pos_;
};

void CellReader::apply_effect() {
    switch (effect_) {
    case Effect::Arpeggio:
        channel_.row.arpeggio = cell_.param;
        return;
    case Effect::SlideUp:
        // A smaller period is a higher pitch, so sliding up subtracts.
        return start_slide(-cell_.param);
    case Effect::SlideDown:
        return start_slide(cell_.param);
    case Effect::TonePortamento:
        if (cell_.param != 0)
            channel_.tp_speed = cell_.param;
        return start_tone_portamento();
    case Effect::Vibrato:
        remember(channel_.vibrato);
        return start_vibrato();
    case Effect::PortamentoAndVolume:
        // The parameter belongs to the volume here; the portamento goes on at the speed set
        // earlier. VibratoAndVolume works likewise.
        start_volume_slide();
        return start_tone_portamento();
    case Effect::VibratoAndVolume:
        start_volume_slide();
        return start_vibrato();
    case Effect::Tremolo:
        remember(channel_.tremolo);
        channel_.row.tremolo_speed = channel_.tremolo.speed;
        return;
    case Effect::Unused:
        return;
    case Effect::SampleOffset:
        return start_at_offset();
    case Effect::VolumeSlide:
        return start_volume_slide();
    case Effect::Jump:
        // One less than the target, because row 63 makes play_row add one. A target beyond the
        // song's end leads to order 0.
        cursor_.order = cell_.param - 1;
        cursor_.row = LAST_ROW;
        return;
    case Effect::SetVolume:
        channel_.volume = limit_volume(cell_.param);
        return;
    case Effect::Break:
        return break_pattern();
    case Effect::Extended:
        return apply_extended_effect(static_cast<Extended>(cell_.param_hi()), cell_.param_lo());
    case Effect::SetSpeed:
        return set_speed();
    }
}

void CellReader::apply_extended_effect(Extended effect, int32_t value) {
    switch (effect) {
    case Extended::Filter:
        // Even values switch the filter on, odd ones off.
        module_.play.filter_on = value % 2 == 0;
        return;
    case Extended::FineSlideUp:
    case Extended::FineSlideDown:
        if (value != 0)
            set_period(channel_.period + (effect == Extended::FineSlideUp ? -value : value));
        return;
    case Extended::Glissando:
        // Glissando and funk share this field, so setting either one replaces the other.
        channel_.gliss_funk = value;
        return;
    case Extended::VibratoWaveform:
        channel_.vibrato.waveform = value;
        return;
    case Extended::Finetune:
        if (has_note()) {
            channel_.finetune = value;
            // start_note has already tuned the note by the sample's own finetune, so the period is
            // worked out again.
            set_period(tuned_period());
            new_pos_ = 0;
        }
        return;
    case Extended::PatternLoop:
        return loop_pattern(value);
    case Extended::TremoloWaveform:
        channel_.tremolo.waveform = value;
        return;
    case Extended::Unused:
        return;
    case Extended::Retrigger:
        channel_.row.retrig_ticks = value;
        // The extra one pays for the tick that reads the row, on which tick_trigger already
        // counts. With 3, the sample starts again three ticks after the row begins and every three
        // ticks from then on.
        channel_.row.trig_ticks = value + 1;
        new_pos_ = 0;
        return;
    case Extended::FineVolumeUp:
        channel_.volume = limit_volume(channel_.volume + value);
        return;
    case Extended::FineVolumeDown:
        channel_.volume = limit_volume(channel_.volume - value);
        return;
    case Extended::NoteCut:
        // This counter lies outside channel.row, so a cut that is longer than the row still falls
        // due in a later one.
        channel_.cut_ticks = value + 1;
        return;
    case Extended::NoteDelay:
        if (has_note()) {
            channel_.row.trig_ticks = value + 1;
            // Only the position waits: a new sample number and step apply at once, to the place
            // where the old note was.
            new_pos_ = old_pos_;
        }
        return;
    case Extended::PatternDelay:
        module_.play.pattern_delay = value;
        return;
    case Extended::Funk:
        channel_.gliss_funk = 16 * value;
        return;
    }
}

void play_row(vqModule& module) {
    vqModPlayState& play = module.play;
    Cursor cursor{play.song_pos, play.row};
    // All four cells come from the same row, as play changes its position only after the loop.
    // They share the cursor, so where two channels move it, the later one has the last word.
    for (int32_t channel = 0; channel < MOD_CHANNELS; ++channel) {
        const vqModCell cell = mod_cell(module, play.song_pos, play.row, channel);
        CellReader(module, play.channels[channel], cell, cursor).read();
    }

    play.row = cursor.break_row != 0 ? cursor.break_row : (cursor.row + 1) & LAST_ROW;
    if (cursor.break_row != 0 || play.row == 0) {
        const int32_t order = cursor.order + 1;
        // Also catches a jump past the end, and a song_length of 0, which keeps the song at order
        // 0.
        play.song_pos = order >= 0 && order < module.song_length ? order : 0;
    }
}

// The effects of every tick

int32_t wave_value(const vqModOscillator& oscillator) {
    const int32_t position = oscillator.position;
    const int32_t sign = position < 32 ? 1 : -1;
    switch (static_cast<Waveform>(oscillator.waveform & 3)) {
    case Waveform::Sine:
        return sign * MOD_VIBRATO[position % 32];
    case Waveform::Square:
        return sign * 255;
    default:
        // Serves both ramps: 0 to 248 in the first half, then -256 up to -8.
        return 8 * (position < 32 ? position : position - 64);
    }
}

// The deviation on this tick.
int32_t swing(vqModOscillator& oscillator, int32_t speed) {
    // The value is taken before the position moves. A square wave at depth 8 gives 2040 >> 7 = 15,
    // and -16 in its other half, as the shift rounds down.
    const int32_t deviation = wave_value(oscillator) * oscillator.depth >> 7;
    oscillator.position = (oscillator.position + speed) % 64;
    return deviation;
}

void slide_period(vqModChannel& channel, int32_t distance) {
    const int32_t period = limit_period(channel.cur_period + distance);
    channel.period = channel.cur_period = period;
    // Glissando rounds only what is heard. The period itself goes on sliding finely, or small
    // steps would never reach the next note.
    channel.step = step_from_period(channel.gliss_funk ? rounded_to_note(channel, period) : period);
}

void tick_pitch(vqModChannel& channel, int32_t ticks_left) {
    vqModRowEffects& row = channel.row;
    // The flag is cleared as it is read, so a row that is prolonged by a pattern delay loses only
    // its very first tick.
    if (std::exchange(row.skip_pitch, false))
        return;
    if (row.porta_step != 0) {
        slide_period(channel, row.porta_step);
    } else if (row.tone_portamento) {
        // The clamp shortens the last step, so the slide lands on its target: a distance of 5 at
        // speed 8 moves by 5.
        if (const int32_t distance = channel.tp_target - channel.cur_period)
            slide_period(channel, std::clamp(distance, -channel.tp_speed, channel.tp_speed));
    } else if (row.arpeggio != 0) {
        // With 0x47 and 5 ticks left the shift is 0 and gives 7; with 4 left it gives 4; with 3
        // left the shift of 8 clears both digits and gives the note itself. A row ends with 0
        // ticks left, so it always ends on the plain note.
        const int32_t semitones = row.arpeggio >> 4 * (2 - ticks_left % 3) & 15;
        channel.step =
            step_from_period(period_of_note(channel, note_index(channel.note_period) + semitones));
    } else if (row.vibrato_speed != 0) {
        channel.cur_period =
            limit_period(channel.period + swing(channel.vibrato, row.vibrato_speed));
        channel.step = step_from_period(channel.cur_period);
    }
}

void tick_volume(vqModChannel& channel) {
    const vqModRowEffects& row = channel.row;
    // A slide changes the stored volume, while tremolo below changes only what is heard. The cut
    // comes last and clears both, so the channel stays silent until something raises its volume.
    channel.out_volume = channel.volume = limit_volume(channel.volume + row.vol_slide);
    if (row.tremolo_speed != 0)
        channel.out_volume =
            limit_volume(channel.volume + swing(channel.tremolo, row.tremolo_speed));
    if (channel.cut_ticks != 0 && --channel.cut_ticks == 0)
        channel.out_volume = channel.volume = 0;
}

void tick_trigger(vqModChannel& channel) {
    vqModRowEffects& row = channel.row;
    if (row.trig_ticks != 0 && --row.trig_ticks == 0) {
        channel.pos = 0;
        // Reloads the counter for a retrigger. After a note delay retrig_ticks is 0, so the sample
        // starts only once.
        row.trig_ticks = row.retrig_ticks;
    }
}

} // namespace

void mod_tick(vqModule& module) {
    vqModPlayState& play = module.play;
    if (play.tick > 0) {
        --play.tick;
    } else {
        // A delayed row is not read again, but its ticks run once more: a delay of 2 at speed 6
        // makes the row last 18 ticks.
        if (play.pattern_delay > 0)
            --play.pattern_delay;
        else
            play_row(module);
        // Read after play_row, so a speed set in a row already holds for that row.
        play.tick = play.speed - 1;
    }
    for (vqModChannel& channel : play.channels) {
        tick_pitch(channel, play.tick);
        tick_volume(channel);
        tick_trigger(channel);
    }
}
