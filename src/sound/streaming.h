// Playing the one music, through two buffers on one channel.
//
// While one buffer plays, the streaming thread fills the other from the file or the replayer. So
// the source of a playing music belongs to that thread too, and the main thread reaches what
// changes in it only through these functions, which take turns with the refill.
#pragma once

#include "base/object_id.h"
#include "media/sound/music_file.h"

struct vqMusicPlay {
    vqObjectId id;
    int32_t passes = 0;       // 0 or less: until it is stopped, as a module always does
    int32_t pass_counter = 1; // the pass that the source is in
    int32_t volume = 0;
};

// Plays from where the source stands. No other music may be playing.
vqError snd_music_start(vqMusicSource& source, vqMusicPlay play);

// Silences the music, and leaves its source where the decoding has got to. Returns the pass counter
// to go on with, or nothing when no music played.
std::optional<int32_t> snd_music_pause();

// Silences the music, if one plays, and takes its source back to the start.
void snd_music_stop();

void snd_music_set_volume(int32_t volume);

// These two work on any stream, playing or not. Its position runs ahead of what is heard.
void snd_music_seek(vqSoundObject& stream, int32_t milliseconds);
int32_t snd_stream_position(const vqSoundObject& stream);

// Both are -1 unless a module plays.
struct vqSongPosition {
    int32_t song_pos = -1;
    int32_t row = -1;
};

vqSongPosition snd_music_position();

// Does nothing unless a module plays.
void snd_music_jump(uint8_t song_pos);

// The streaming thread's work: fills the free buffer, or ends a music that has played out.
void snd_stream_refill();
