/*
 * Registers the sound commands, constants and attributes, and holds the one device state that the
 * commands for samples and music consult. The state leaves Untried for Ready when the device
 * opens, and for Off when a command that must have sound cannot get it. The NOSOUND option and the
 * final clean-up set it to Off as well.
 */
#include "sound/library.h"

#include "platform/waits.h"
#include "runtime/options.h"
#include "sound/channels.h"
#include "sound/commands.h"

namespace {

constexpr int32_t POLL_MILLISECONDS = 10;

// Scripts meet these numbers both as constants and as the type attribute, so their order is part
// of the interface.
enum SoundType { MONO8, MONO16, STEREO8, STEREO16 };

enum class Device { Untried, Ready, Off };

Device device = Device::Untried;

// A failure leaves the state at Untried, so IsSound may ask again later. Only sound_switch_on
// makes a failure final.
bool try_device() {
    if (device == Device::Untried && snd_ahi_init(rt_get_clargs().master_volume) == VQ_OK)
        device = Device::Ready;
    return sound_is_ready();
}

// IsSound()
int cmd_is_sound(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, try_device());
}

// SetMasterVolume(volume)
int cmd_set_master_volume(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    snd_set_master_volume(sound_get_volume_arg(L, 1));
    return 0;
}

const vqLibReg COMMANDS[] = {
    {"FreeSample", cmd_free_sample},
    {"LoadSample", cmd_load_sample},
    {"IsSound", cmd_is_sound},
    {"GetPatternPosition", cmd_get_pattern_position},
    {"GetSongPosition", cmd_get_song_position},
    {"PlaySubsong", cmd_play_subsong},
    {"WaitPatternPosition", cmd_wait_pattern_position},
    {"WaitSongPosition", cmd_wait_song_position},
    {"WaitSampleEnd", cmd_wait_sample_end},
    {"IsSamplePlaying", cmd_is_sample_playing},
    {"SetVolume", cmd_set_volume},
    {"SetPitch", cmd_set_pitch},
    {"SetPanning", cmd_set_panning},
    {"StopSample", cmd_stop_sample},
    {"PlaySample", cmd_play_sample},
    {"SetMasterVolume", cmd_set_master_volume},
    {"IsSample", cmd_is_sample},
    {"CreateSample", cmd_create_sample},
    {"OpenMusic", cmd_open_music},
    {"CloseMusic", cmd_close_music},
    {"PlayMusic", cmd_play_music},
    {"StopMusic", cmd_stop_music},
    {"PauseMusic", cmd_pause_music},
    {"ResumeMusic", cmd_resume_music},
    {"SeekMusic", cmd_seek_music},
    {"SetMusicVolume", cmd_set_music_volume},
    {"IsMusic", cmd_is_music},
    {"IsMusicPlaying", cmd_is_music_playing},
    {"PlayModule", cmd_play_music},
    {"StopModule", cmd_stop_music},
    {"PauseModule", cmd_pause_music},
    {"ResumeModule", cmd_resume_music},
    {"LoadModule", cmd_open_music},
    {"FreeModule", cmd_close_music},
    {"IsModule", cmd_is_music},
};

const vqConstantDef CONSTANTS[] = {
    {"MONO16", MONO16},   {"STEREO16", STEREO16},           {"MONO8", MONO8},
    {"STEREO8", STEREO8}, {"SAMPLE", vqObjectType::Sample}, {"MUSIC", vqObjectType::Music},
};

} // namespace

bool sound_is_off() { return device == Device::Off; }
bool sound_is_ready() { return device == Device::Ready; }

void sound_keep_off() { device = Device::Off; }

bool sound_switch_on() {
    if (!try_device())
        device = Device::Off;
    return sound_is_ready();
}

int32_t sound_get_volume_arg(vqState* L, int index) {
    const vqAmount volume =
        rt_get_number_or_percent(L, index, FULL_VOLUME, vqPercentRange::UpTo100);
    // A plain 100 becomes 64, and a negative number becomes 0.
    return std::clamp(to_int32(volume.value), 0, FULL_VOLUME);
}

void sound_wait_until(const std::function<bool()>& done) {
    // Messages are handled before each look at `done`, so they get through once even when the
    // condition already holds.
    while (!plat_pump_messages() && !done())
        plat_wait_event(POLL_MILLISECONDS);
}

// Whatever is not stereo counts as mono, and whatever is not 16 bits deep counts as 8.
int32_t sound_type_constant(vqSoundFormat format) {
    if (format.channels == 2)
        return format.bits == 16 ? STEREO16 : STEREO8;
    return format.bits == 16 ? MONO16 : MONO8;
}

vqError sound_library_open(vqState* L) {
    rt_register_library(L, "sound", COMMANDS, CONSTANTS);
    rt_register_attributes(vqObjectType::Sample, sound_sample_attribute, sound_count_samples);
    rt_register_attributes(vqObjectType::Music, sound_music_attribute, sound_count_music);
    device = rt_get_clargs().no_sound ? Device::Off : Device::Untried;
    return VQ_OK;
}

void sound_stop_all() {
    sound_stop_music();
    snd_stop_sample(std::nullopt);
}

// Samples and music go first, while the device they may be playing on is still open. Setting Off
// last keeps a later command from opening it again.
void sound_free_all() {
    sound_free_samples();
    sound_free_music();
    snd_audio_shutdown();
    device = Device::Off;
}
