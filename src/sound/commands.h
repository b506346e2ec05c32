// What the command files of the sound library share.
#pragma once

#include <functional>

#include "host/audio/sound_decoder.h"
#include "runtime/command.h"

// The player is silent for good.
bool sound_is_off();

// The device has been opened.
bool sound_is_ready();

// Opens the device if need be. False when there is no sound, which from then on stays off.
bool sound_switch_on();

// A number or a percentage, limited to the scale of volumes.
int32_t sound_get_volume_arg(vqState* L, int index);

// Lets the displays answer until `done` holds or the player must stop.
void sound_wait_until(const std::function<bool()>& done);

// MONO8 or one of its three fellows.
int32_t sound_type_constant(vqSoundFormat format);

// samples.cpp

int cmd_load_sample(vqState* L);
int cmd_create_sample(vqState* L);
int cmd_free_sample(vqState* L);
int cmd_is_sample(vqState* L);
int cmd_play_sample(vqState* L);
int cmd_stop_sample(vqState* L);
int cmd_set_volume(vqState* L);
int cmd_set_pitch(vqState* L);
int cmd_set_panning(vqState* L);
int cmd_is_sample_playing(vqState* L);
int cmd_wait_sample_end(vqState* L);

int sound_sample_attribute(vqState* L, vqObjectId id, vqAttribute attribute);
size_t sound_count_samples();
void sound_free_samples();

// music.cpp

int cmd_open_music(vqState* L);
int cmd_close_music(vqState* L);
int cmd_play_music(vqState* L);
int cmd_stop_music(vqState* L);
int cmd_pause_music(vqState* L);
int cmd_resume_music(vqState* L);
int cmd_seek_music(vqState* L);
int cmd_set_music_volume(vqState* L);
int cmd_is_music(vqState* L);
int cmd_is_music_playing(vqState* L);
int cmd_get_pattern_position(vqState* L);
int cmd_get_song_position(vqState* L);
int cmd_play_subsong(vqState* L);
int cmd_wait_pattern_position(vqState* L);
int cmd_wait_song_position(vqState* L);

int sound_music_attribute(vqState* L, vqObjectId id, vqAttribute attribute);
size_t sound_count_music();
void sound_stop_music();
void sound_free_music();
