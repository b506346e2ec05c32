// The commands for music.
#include "sound/channels.h"
#include "sound/commands.h"
#include "sound/streaming.h"

namespace {

constexpr int32_t NOT_AVAILABLE = -1;

// A music that is known to the script, playing or not. Its settings outlive a stop, so the next
// start takes them up again.
struct vqMusic : vqListedObject {
    vqMusicSource source;
    int32_t volume = FULL_VOLUME;
    int32_t passes = 0; // as last given to PlayMusic
    // The pass at which the next start begins counting. Pausing stores the pass that was reached,
    // and stopping puts it back to 1.
    int32_t pass_counter = 1;
    bool paused = false;
};

// `list` owns the music; the two pointers only refer to its entries. They must be cleared before
// an entry is removed, and they rely on an entry keeping its address while others come and go.
struct MusicLibrary {
    vqObjectList<vqMusic> list{ERR_MUSIC_NOT_FOUND};
    vqMusic* current = nullptr;     // stays when it has ended by itself
    vqMusic* last_paused = nullptr; // until any music starts or stops
} library;

// Needs a current music, since the pointer is followed without a test; both callers make sure of
// it. If streaming has no pass to report, the old count stays.
void pause_current() {
    vqMusic& music = *std::exchange(library.current, nullptr);
    music.pass_counter = snd_music_pause().value_or(music.pass_counter);
    music.paused = true;
    library.last_paused = &music;
}

// Serves fresh starts, resumes and restarts after a seek. Stopping first matters for the counter:
// a music that is still current falls back to pass 1, while a paused one is no longer current and
// keeps its count, so one paused in pass 3 goes on with 3. If the start fails, nothing is current
// and `paused` is unchanged, so a paused music can be resumed later.
vqError sound_music_play(vqMusic& music) {
    sound_stop_music();
    VQ_TRY(
        snd_music_start(music.source, {music.id, music.passes, music.pass_counter, music.volume}));
    music.paused = false;
    library.current = &music;
    library.last_paused = nullptr;
    return VQ_OK;
}

void close_music(vqMusic& music) {
    if (&music == library.current)
        sound_stop_music();
    // Not covered by the stop above, which is skipped for a paused music because that one is not
    // current.
    if (&music == library.last_paused)
        library.last_paused = nullptr;
    library.list.remove(music.id);
}

// The music that the optional argument names, or else `implied`.
vqResult<vqMusic*> optional_music_arg(vqState* L, vqMusic* implied) {
    if (vm_get_top(L) > 0)
        return library.list.require(rt_get_object_id_arg(L, 1));
    // Without an argument there must be something to fall back on, so a bare StopMusic with
    // nothing playing is an error.
    if (!implied)
        return ERR_WRONG_USAGE;
    return implied;
}

// StopMusic and PauseMusic differ only in `halt`. When it is called a current music is certain:
// the argument helper never yields null, and the comparison has shown that its result is the
// current one.
int sound_music_stop_cmd(vqState* L, void (*halt)()) {
    rt_check_arg_count(L, 0, 1);
    if (sound_is_off())
        return 0;
    const vqMusic* music = VQ_TRY(optional_music_arg(L, library.current));
    if (music != library.current)
        return music->id.is_automatic()
                   ? ERR_MUSIC_NOT_PLAYING
                   : error_with_arg(ERR_NUMBERED_MUSIC_NOT_PLAYING, music->id.number);
    halt();
    return 0;
}

// `position` selects the row or the song position. The test is "at least" and not "equal", because
// the position is only polled and may pass the target between two looks. With nothing playing the
// command returns at once.
int wait_for_position(vqState* L, int32_t vqSongPosition::*position) {
    rt_check_arg_count(L, 1, 1);
    const int32_t target = rt_get_int_arg(L, 1);
    if (library.current)
        sound_wait_until([&] { return snd_music_position().*position >= target; });
    return 0;
}

int32_t duration_of(const vqSoundObject& stream) {
    return snd_milliseconds(stream.frames(), stream.format.frequency);
}

// In whole kilobytes of 1024 bytes a second, times 8.
int32_t bit_rate_of(const vqSoundObject& stream) {
    // Computed in 64 bits so that the product cannot overflow. With 4-byte frames at 44100 a
    // second, 176400 / 1024 gives 172, and times 8 that is 1376.
    const int64_t byte_rate = int64_t{stream.format.frame_bytes()} * stream.format.frequency;
    return stream.data_bytes == 0 ? 0 : saturate_to_int32(byte_rate / 1024 * 8);
}

} // namespace

// OpenMusic(id, file)
int cmd_open_music(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const std::string name = rt_get_filename_arg(L, 2);
    // Comes after the arguments are read, so wrong arguments are reported even when there is no
    // sound.
    if (!sound_switch_on())
        return 0;
    // The former holder of the identifier is closed before the file is opened. If opening then
    // fails, the identifier names nothing, as the new entry is added only after success.
    if (vqMusic* former = library.list.find(id))
        close_music(*former);
    rt_print_progress(MSG_LOADING_MUSIC, name);
    vqMusicSource source = VQ_TRY(snd_open_music(name));
    library.list.add(id).source = std::move(source);
    rt_print_done();
    return rt_return_new_id(L, id);
}

// CloseMusic(id)
int cmd_close_music(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    if (!sound_is_off())
        close_music(*VQ_TRY(library.list.require(id)));
    return 0;
}

// PlayMusic(id[, passes or options])
int cmd_play_music(vqState* L) {
    const int count = rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    if (sound_is_off())
        return 0;
    // Reports an unknown music before any option is read. The pointer is not kept, for the reason
    // given below.
    VQ_TRY(library.list.require(id));
    std::optional<int32_t> volume, passes;
    if (vm_type(L, 2) == VM_TYPE_TABLE) {
        volume = rt_opt_int(L, 2, "volume");
        passes = rt_opt_int(L, 2, "times");
    } else if (count == 2) {
        passes = rt_get_int_arg(L, 2);
    }
    // Looked up again, since reading an option can run script code, which may close the music.
    vqMusic& music = *VQ_TRY(library.list.require(id));
    music.volume = volume.value_or(music.volume); // not limited: the mixer saturates
    // Passes that are not given keep the number from the last PlayMusic, which is 0 for a music
    // never played.
    music.passes = passes.value_or(music.passes);
    return sound_music_play(music);
}

// StopMusic([id])
int cmd_stop_music(vqState* L) { return sound_music_stop_cmd(L, sound_stop_music); }

// PauseMusic([id])
int cmd_pause_music(vqState* L) { return sound_music_stop_cmd(L, pause_current); }

// ResumeMusic([id])
int cmd_resume_music(vqState* L) {
    rt_check_arg_count(L, 0, 1);
    if (sound_is_off())
        return 0;
    vqMusic& music = *VQ_TRY(optional_music_arg(L, library.last_paused));
    // The flag belongs to each music and outlasts `last_paused`. Pause A and play B: a bare
    // ResumeMusic then has nothing to resume, but ResumeMusic(A) still works.
    return music.paused ? sound_music_play(music) : ERR_MUSIC_NOT_PAUSED;
}

// SeekMusic(id, milliseconds)
int cmd_seek_music(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t position = rt_get_int_arg(L, 2);
    if (sound_is_off())
        return 0;
    vqMusic& music = *VQ_TRY(library.list.require(id));
    // Only a source held as a vqSoundObject can seek; for the other kind this is null.
    auto* stream = std::get_if<vqSoundObject>(&music.source);
    if (!stream)
        return ERR_MUSIC_UNSUPPORTED;
    // The end itself is out of range: a music of 5000 milliseconds accepts 0 to 4999.
    if (position < 0 || position >= duration_of(*stream))
        return ERR_SEEK_RANGE;

    // A playing music is paused around the seek and then started again. Pausing rather than
    // stopping preserves the pass count, because the stop inside sound_music_play finds nothing
    // current and leaves the counter alone.
    const bool was_current = &music == library.current;
    if (was_current)
        pause_current();
    snd_music_seek(*stream, position);
    return was_current ? sound_music_play(music) : VQ_OK;
}

// SetMusicVolume(id, volume)
int cmd_set_music_volume(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t volume = sound_get_volume_arg(L, 2);
    if (sound_is_off())
        return 0;
    vqMusic& music = *VQ_TRY(library.list.require(id));
    // Kept even when the music is silent, so that the next start uses it.
    music.volume = volume;
    if (&music == library.current)
        snd_music_set_volume(volume);
    return 0;
}

// IsMusic(file)
int cmd_is_music(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const std::optional<std::string_view> format = snd_format_name(vm_check_string(L, 1).data());
    vm_push_number(L, format.has_value());
    vm_push_string(L, format.value_or("Unknown"));
    return 2;
}

// IsMusicPlaying(id)
int cmd_is_music_playing(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqMusic* music = VQ_TRY(library.list.require(rt_get_object_id_arg(L, 1)));
    return rt_return_number(L, music == library.current);
}

// GetPatternPosition()
int cmd_get_pattern_position(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, snd_music_position().row);
}

// GetSongPosition()
int cmd_get_song_position(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, snd_music_position().song_pos);
}

// PlaySubsong(song position)
int cmd_play_subsong(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const auto song_pos = static_cast<uint8_t>(rt_get_int_arg(L, 1));
    if (!library.current)
        return ERR_WRONG_USAGE;
    snd_music_jump(song_pos);
    return 0;
}

// WaitPatternPosition(row)
int cmd_wait_pattern_position(vqState* L) { return wait_for_position(L, &vqSongPosition::row); }

// WaitSongPosition(song position)
int cmd_wait_song_position(vqState* L) { return wait_for_position(L, &vqSongPosition::song_pos); }

// Type, pitch and format are answered for each kind of source. Duration, position and bit rate
// need a stream, and give -1 without one.
int sound_music_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    const vqMusic* music = library.list.find(id);
    if (!music)
        return error_with_arg(ERR_MUSIC_NOT_FOUND, id.number);
    const auto* stream = std::get_if<vqSoundObject>(&music->source);
    switch (attribute) {
    case ATTRTYPE:
        return rt_return_number(L, sound_type_constant(snd_music_format(music->source)));
    case ATTRPITCH:
        return rt_return_number(L, snd_music_format(music->source).frequency);
    case ATTRFORMAT:
        return rt_return_string(L, snd_music_format_name(music->source));
    case ATTRDURATION:
        return rt_return_number(L, stream ? duration_of(*stream) : NOT_AVAILABLE);
    case ATTRPOSITION:
        return rt_return_number(L, stream ? snd_stream_position(*stream) : NOT_AVAILABLE);
    case ATTRBITRATE:
        return rt_return_number(L, stream ? bit_rate_of(*stream) : NOT_AVAILABLE);
    default:
        return ERR_UNKNOWN_ATTRIBUTE;
    }
}

size_t sound_count_music() { return library.list.size(); }

// Returns early when nothing is current and then leaves `last_paused` as it is, which is why the
// callers that discard music clear that pointer themselves.
void sound_stop_music() {
    if (!library.current)
        return;
    snd_music_stop();
    library.current->pass_counter = 1;
    library.current = library.last_paused = nullptr;
}

// Playback ends before the list destroys the sources.
void sound_free_music() {
    sound_stop_music();
    library.last_paused = nullptr;
    library.list.clear();
}
