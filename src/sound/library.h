// The sound library: samples, which are held in memory, and music, of which one plays at a time.
//
// A script runs unchanged without sound. With the NOSOUND option, or when the first command that
// needs the audio device cannot have it, the commands make nothing, play nothing and fail at
// nothing.
#pragma once

#include "base/error.h"

struct vqState;

// Leaves the device alone. Takes NOSOUND and MASTERVOLUME from the player's options.
vqError sound_library_open(vqState* L);

// From now on the device is left alone, as with NOSOUND.
void sound_keep_off();

void sound_stop_all();

// Frees every sample and music, ends the audio threads and closes the device.
void sound_free_all();
