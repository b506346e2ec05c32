// The fixed-size parts of an AVI file: the header list and the index chunks.
#pragma once

#include "media/video/avi_writer.h"

constexpr uint32_t AVI_SAMPLE_RATE = 44100;
constexpr uint32_t AVI_SAMPLE_BYTES = 4; // stereo, 16 bits
constexpr uint32_t AVI_MICROSECONDS = 1'000'000;
constexpr uint32_t AVI_CHUNK_HEADER_BYTES = 8;
constexpr uint32_t AVI_INDEX_CHUNK_BYTES = 16384;
constexpr size_t AVI_MAX_INDEX_CHUNKS = 1022; // of each stream

struct vqAVIIndexEntry {
    uint32_t offset = 0; // of a chunk's data, from the start of its RIFF
    uint32_t size = 0;
};

struct vqAVISuperIndexEntry {
    int64_t offset = 0; // of an index chunk in the file
    uint32_t frames = 0;
};

struct vqAVIStream {
    std::string_view chunk_id;
    std::string_view index_id;
    std::vector<vqAVISuperIndexEntry> super_index;
    std::vector<vqAVIIndexEntry> open_index; // what the last index chunk is to list
};

// Everything that the header tells.
struct vqAVIMovie {
    vqAVISettings settings;
    uint32_t usec_per_frame = 0;
    uint32_t samples_per_frame = 0;
    uint32_t frames = 0;
    uint32_t samples = 0; // of the sound track, in stereo pairs
    uint64_t video_bytes = 0;
    uint32_t max_video_chunk = 0;
    vqAVIStream audio{"00wb", "ix00"};
    vqAVIStream video{"01dc", "ix01"};
};

// Its length depends on the title alone.
vqBytes avi_header_list(const vqAVIMovie& movie);

vqBytes avi_index_chunk(const vqAVIStream& stream, int64_t riff_start);
