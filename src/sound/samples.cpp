// The commands for samples.
#include "base/special_position.h"
#include "media/sound/sound_object.h"
#include "sound/channels.h"
#include "sound/commands.h"

namespace {

constexpr size_t MAX_SAMPLES = 1021;
constexpr int MAX_SAMPLES_AT_ONCE = 4;
constexpr int32_t STANDING_PITCH = -1; // as the "pitch" option

// While the sample plays, its channels read `data` through a pointer, so it must neither move nor
// change until they have stopped.
struct vqSample : vqListedObject {
    vqSampleData data;
    vqSampleSettings settings; // for every PlaySample that does not say otherwise
};

vqObjectList<vqSample> samples(ERR_SAMPLE_NOT_FOUND);

// Channels stop first because they read the data that the removal destroys. LoadSample and
// CreateSample also call this for identifiers that may not name a sample yet.
void sound_free_sample_id(vqObjectId id) {
    snd_stop_sample(id);
    samples.remove(id);
}

// The standing pitch starts as the sample's own frequency, so by default it plays at its natural
// speed. With 1021 samples present another is refused and nothing is added.
vqError add_sample(vqObjectId id, vqSampleData data) {
    if (samples.size() == MAX_SAMPLES)
        return ERR_UPLOAD_SAMPLE;
    vqSample& sample = samples.add(id);
    sample.settings.pitch = data.format.frequency;
    sample.data = std::move(data);
    return VQ_OK;
}

// The elements from 0 up to the first Nil, each taken as a signed byte.
vqResult<std::vector<int16_t>> read_sample_values(vqState* L, int table) {
    std::vector<int16_t> values;
    for (int32_t index = 0;; ++index) {
        vm_raw_geti(L, table, index);
        const bool is_end = vm_type(L, -1) == VM_TYPE_NIL;
        const vqResult<double> value = vm_get_number_code(L, -1);
        vm_pop(L);
        // Nil must be tested before the number, since it is the normal end of the list and not a
        // faulty element.
        if (is_end)
            break;
        if (!value)
            return error_with_text(ERR_FIELD_NUMBER_EXPECTED, std::to_string(index));
        // The low eight bits are read as signed and scaled to 16 bits: 127 gives 32512, and 200
        // wraps to -56 and gives -14336. The lowest value, -128 * 256 = -32768, still fits.
        values.push_back(static_cast<int16_t>(static_cast<int8_t>(to_int32(*value)) * 256));
    }
    // Happens when element 0 is Nil, as in a table that starts at 1 and has no element 0.
    if (values.empty())
        return ERR_WRONG_USAGE;
    return values;
}

// The named positions are matched first; any other number is limited to the range from 0 to 255.
int32_t to_panning(int32_t value) {
    switch (value) {
    case POSITION_CENTER:
        return PANNING_CENTRE;
    case POSITION_LEFT:
        return PANNING_LEFT;
    case POSITION_RIGHT:
        return PANNING_RIGHT;
    default:
        return std::clamp(value, PANNING_LEFT, PANNING_RIGHT);
    }
}

// An empty field means that the script did not give the option, which plan_play must tell apart
// from a given 0.
struct PlayOptions {
    std::optional<int32_t> time, volume, panning, passes, pitch;
};

// A table of options, a number of passes, or nothing.
vqResult<PlayOptions> read_play_options(vqState* L, int index) {
    if (vm_type(L, index) != VM_TYPE_TABLE)
        return PlayOptions{.passes = rt_opt_int_arg(L, index, 1)};
    const std::optional<int32_t> time = rt_opt_int(L, index, "time");
    // Unlike a number of passes, where 0 or less means without end, a time must be positive.
    if (time && *time <= 0)
        return ERR_WRONG_USAGE;
    return PlayOptions{time, rt_opt_int(L, index, "volume"), rt_opt_int(L, index, "panning"),
                       rt_opt_int(L, index, "times"), rt_opt_int(L, index, "pitch")};
}

// A sample to play and the options that it was given.
struct PlayRequest {
    // Holds the identifier and no pointer, because the sample may be freed or replaced while the
    // options of later pairs are read.
    vqObjectId id;
    PlayOptions options;
};

// From the pair of arguments at `index`.
vqResult<PlayRequest> read_play_request(vqState* L, int index) {
    const vqObjectId id = rt_get_object_id_arg(L, index);
    const PlayOptions options = VQ_TRY(read_play_options(L, index + 1));
    // Reports an unknown sample at its own pair, before later pairs are read. plan_play looks it
    // up again.
    VQ_TRY(samples.require(id));
    return PlayRequest{id, options};
}

// The sample as it is now, with the options over its standing settings.
vqResult<vqSamplePlay> plan_play(const PlayRequest& request) {
    const vqSample& sample = *VQ_TRY(samples.require(request.id));
    const PlayOptions& options = request.options;
    vqSampleSettings settings = sample.settings;
    if (options.volume)
        settings.volume = std::clamp(*options.volume, 0, FULL_VOLUME);
    if (options.panning)
        settings.panning = to_panning(*options.panning);
    // A pitch of -1 counts as not given and leaves the standing pitch in force.
    if (options.pitch && *options.pitch != STANDING_PITCH)
        settings.pitch = *options.pitch;
    // A number of passes wins over a time when both are given. With only a time of 500 the pass
    // count is 1, but the time is played in its place; with neither, the sample plays once.
    return vqSamplePlay{.id = request.id,
                        .data = &sample.data,
                        .settings = settings,
                        .passes = options.passes.value_or(1),
                        .time = options.passes ? std::nullopt : options.time};
}

// Changes a standing setting, and with it the channels that play the sample.
vqError sound_sample_adjust(vqObjectId id, int32_t vqSampleSettings::*setting, int32_t value) {
    if (!sound_is_ready())
        return VQ_OK;
    vqSampleSettings& settings = VQ_TRY(samples.require(id))->settings;
    settings.*setting = value;
    if (setting == &vqSampleSettings::pitch)
        snd_sample_set_pitch(id, settings.pitch);
    else
        snd_sample_set_volume(id, settings.volume, settings.panning);
    return VQ_OK;
}

// Both numbers are -1 when the sample is not playing, which differs from the 0 of a pass that has
// only just begun.
int return_progress(vqState* L, vqObjectId id) {
    const vqSampleProgress progress = snd_sample_elapsed(id).value_or(vqSampleProgress{-1, -1});
    vm_push_number(L, progress.milliseconds);
    vm_push_number(L, progress.pass);
    return 2;
}

} // namespace

// LoadSample(id, file)
int cmd_load_sample(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const std::string name = rt_get_filename_arg(L, 2);
    if (!sound_switch_on())
        return 0;
    // The old sample goes before the file is read, so a failed load leaves the identifier without
    // one. It also frees a place: with 1021 samples, replacing one still succeeds.
    sound_free_sample_id(id);
    rt_print_progress(MSG_LOADING_SAMPLE, name);
    vqSampleData data = VQ_TRY(snd_load_sample(name));
    VQ_TRY(add_sample(id, std::move(data)));
    rt_print_done();
    return rt_return_new_id(L, id);
}

// CreateSample(id, values, pitch)
int cmd_create_sample(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const vqSoundFormat format{.channels = 1, .bits = 8, .frequency = rt_get_int_arg(L, 3)};
    // Checked before the device is tried, so a wrong argument is an error without sound too.
    vm_check_table(L, 2);
    if (!sound_switch_on())
        return 0;
    // As in LoadSample, the old sample is gone even if the values turn out to be faulty.
    sound_free_sample_id(id);
    std::vector<int16_t> values = VQ_TRY(read_sample_values(L, 2));
    VQ_TRY(add_sample(id, {format, std::move(values)}));
    return rt_return_new_id(L, id);
}

// FreeSample(id)
int cmd_free_sample(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    if (!sound_is_off())
        sound_free_sample_id(VQ_TRY(samples.require(id))->id);
    return 0;
}

// IsSample(file)
int cmd_is_sample(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_number(L, snd_is_sample_file(vm_check_string(L, 1).data()));
}

// PlaySample(id[, passes or options[, id, ...]])
int cmd_play_sample(vqState* L) {
    const int count = rt_check_arg_count(L, 1, ANY_ARG_COUNT);
    if (sound_is_off())
        return 0;
    // Each sample takes up to two arguments, so four samples make at most eight.
    if (count > 2 * MAX_SAMPLES_AT_ONCE)
        return ERR_WRONG_USAGE;
    std::vector<PlayRequest> requests;
    // Arguments come in pairs, and the last may lack its second half. PlaySample(1, 2, 5) plays
    // sample 1 twice and sample 5 once.
    for (int index = 1; index <= count; index += 2) {
        requests.push_back(VQ_TRY(read_play_request(L, index)));
        // Nothing has started yet, so the whole batch so far is held against the free channels:
        // with three free, the fourth request fails.
        if (requests.size() > snd_count_free_channels())
            return ERR_NO_AUDIO_CHANNEL;
    }
    // Only now, since reading an option can run script code, which may free, replace or change a
    // sample: its data and its standing settings are taken together.
    std::vector<vqSamplePlay> batch;
    for (const PlayRequest& request : requests)
        batch.push_back(VQ_TRY(plan_play(request)));
    return snd_play_samples(batch);
}

// StopSample(id)
int cmd_stop_sample(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    if (sound_is_ready())
        snd_stop_sample(VQ_TRY(samples.require(id))->id);
    return 0;
}

// SetVolume(id, volume)
int cmd_set_volume(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    return sound_sample_adjust(id, &vqSampleSettings::volume, sound_get_volume_arg(L, 2));
}

// SetPitch(id, pitch)
int cmd_set_pitch(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    return sound_sample_adjust(id, &vqSampleSettings::pitch, rt_get_int_arg(L, 2));
}

// SetPanning(id, panning)
int cmd_set_panning(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    return sound_sample_adjust(id, &vqSampleSettings::panning, to_panning(rt_get_int_arg(L, 2)));
}

// IsSamplePlaying(id)
int cmd_is_sample_playing(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    // Without the device the identifier is not looked up, so a script that runs without sound gets
    // an answer and no error.
    if (sound_is_ready())
        VQ_TRY(samples.require(id));
    return rt_return_number(L, snd_sample_elapsed(id).has_value());
}

// WaitSampleEnd(id)
int cmd_wait_sample_end(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    if (!sound_is_ready())
        return 0;
    VQ_TRY(samples.require(id));
    // Waits until no channel plays the sample. One that plays without end keeps the command
    // waiting until it is stopped or the player must stop.
    sound_wait_until([&] { return !snd_sample_elapsed(id); });
    return 0;
}

int sound_sample_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    // A sample that does not exist does not play either.
    if (attribute == ATTRPOSITION && sound_is_ready())
        return return_progress(L, id);
    const vqSample* sample = samples.find(id);
    if (!sample)
        return error_with_arg(ERR_SAMPLE_NOT_FOUND, id.number);
    switch (attribute) {
    case ATTRTYPE:
        return rt_return_number(L, sound_type_constant(sample->data.format));
    case ATTRDURATION:
        // Follows the standing pitch and not the recorded frequency: 22050 frames last 1000
        // milliseconds at 22050, and 2000 after SetPitch to 11025.
        return rt_return_number(L, snd_milliseconds(sample->data.frames(), sample->settings.pitch));
    case ATTRPITCH:
        return rt_return_number(L, sample->settings.pitch);
    default:
        return ERR_UNKNOWN_ATTRIBUTE;
    }
}

size_t sound_count_samples() { return samples.size(); }

// All channels must let go of the data before the list is cleared.
void sound_free_samples() {
    snd_stop_sample(std::nullopt);
    samples.clear();
}
