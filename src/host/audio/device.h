// The audio device, and the two threads that keep it fed.
//
// The device's own thread asks the source for a few milliseconds of sound at a time and must get
// them at once. Whatever takes longer, such as reading a file, is done on the streaming thread.
// After some seconds of silence the device is given back to the system and both threads sleep until
// the next sound.
//
// The three functions are alone in device.cpp, so a program that defines them itself replaces the
// device as a whole. They are for the main thread.
#pragma once

#include <cstdint>
#include <span>

constexpr int32_t AUDIO_RATE = 48000;

struct vqAudioFrame {
    int16_t left = 0;
    int16_t right = 0;

    friend bool operator==(vqAudioFrame, vqAudioFrame) = default;
};

enum class vqAudioState { Idle, Playing, NeedsRefill };

struct vqAudioSource {
    // On the device's thread. Writes every frame; never reads a file or allocates.
    vqAudioState (*mix)(std::span<vqAudioFrame> frames);

    // On the streaming thread, after `mix` has said NeedsRefill.
    void (*refill)();
};

// False when the system has no audio output.
bool host_audio_open(vqAudioSource source);

// Tells the open device that the source may have stopped being idle.
void host_audio_resume();

// The source is not called after this. Does nothing unless the device is open.
void host_audio_close();
