// Sound files as frames of 16-bit samples.
//
// Uncompressed IFF 8SVX, IFF 16SV and RIFF WAVE are read here, piece by piece, so they can be
// streamed. Every other file, and every variant of those three that is not plain, goes to the
// host's decoders and can only be loaded whole. A file that is shorter than its header says gives
// what it holds.
#pragma once

#include <optional>

#include "host/audio/sound_decoder.h"
#include "platform/file.h"

enum class vqSoundFileType { Iff8SVX, Iff16SV, Wave };

struct vqSoundObject {
    vqFileHandle file;
    vqSoundFileType type = vqSoundFileType::Wave;
    vqSoundFormat format;
    int64_t data_start = 0;
    int64_t data_bytes = 0;
    std::optional<int64_t> right_start; // where the right channel follows the whole left one
    int64_t position = 0;               // the next frame to decode

    int64_t frames() const { return data_bytes / format.frame_bytes(); }
};

// Takes the file over when it is one of the three.
std::optional<vqSoundObject> snd_open_object(vqFileHandle& file);

// Decodes from the position on and returns the number of frames, which is less than `samples` has
// room for only at the end. What cannot be read is silence. Allocates nothing.
int64_t snd_decode(vqSoundObject& object, std::span<int16_t> samples);

// Does nothing for a frame that the sound does not have.
void snd_seek(vqSoundObject& object, int64_t frame);

std::string_view snd_object_format_name(const vqSoundObject& object);

// Truncated; 0 for a frequency that is not positive.
int32_t snd_milliseconds(int64_t frames, int32_t frequency);

// The sample has at least one frame.
vqResult<vqSampleData> snd_load_sample(std::string_view name);
bool snd_is_sample_file(std::string_view name);
