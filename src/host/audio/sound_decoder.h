// The host's decoders for sound files: AIFF, FLAC, Ogg, MP3 and whatever else libsndfile reads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

struct vqSoundFormat {
    int32_t channels = 1;  // 1 or 2
    int32_t bits = 8;      // as stored: 8, or 16 for everything finer
    int32_t frequency = 0; // frames a second

    int32_t frame_bytes() const { return channels * bits / 8; }
};

// A whole sound in memory. Whatever was stored, the samples span the 16-bit range.
struct vqSampleData {
    vqSoundFormat format;
    std::vector<int16_t> samples; // left before right

    int64_t frames() const { return std::ssize(samples) / format.channels; }
};

struct vqSoundInput {
    int64_t length = 0;
    std::function<size_t(int64_t offset, std::span<uint8_t> buffer)> read; // gives the count read
    std::function<bool()> must_stop; // asked all along, and never again once it is true
};

// At most `frame_limit` frames, as far as they decode; nothing when there are none, or when the
// decoding had to stop. More than two channels are folded into two. However damaged the input,
// the decoding ends: an input that is asked for ever without giving more is taken as ended, and no
// more frames are taken than any codec makes of the input's bytes.
std::optional<vqSampleData> host_decode_sound(const vqSoundInput& input, int64_t frame_limit);
