// What the audio side has to tell the script: a sample began a pass, a sample or a music ended.
//
// The events wait in a list, oldest first, and each new one ends the main thread's wait. Only the
// kinds that the script has a handler for are collected.
#pragma once

#include <optional>

#include "base/object_id.h"

enum class vqSoundEventKind { SampleEnd, SampleLoop, MusicEnd };

struct vqSoundEvent {
    vqSoundEventKind kind = vqSoundEventKind::SampleEnd;
    vqObjectId id;      // of the sample or the music
    int32_t time = 0;   // milliseconds played before this pass, or in all; 0 for a music
    int32_t starts = 0; // passes begun; 0 for a music
};

// No kind is wanted at first. Events that are in the list already stay there.
void snd_set_event_wanted(vqSoundEventKind kind, bool wanted);

// Takes the oldest event.
std::optional<vqSoundEvent> snd_event_pop();

// For the audio side, on any thread; it never allocates. Does nothing unless the kind is wanted.
void snd_event_push(const vqSoundEvent& event);
