// Takes the place of the audio device. It has no threads: the simulated clock plays it.
#pragma once

#include "host/clock.h"

// While this holds, time has to pass in small steps, since any of them may bring a sound event.
bool simulated_audio_runs();

void simulated_audio_play(vqTime from, vqTime to);
