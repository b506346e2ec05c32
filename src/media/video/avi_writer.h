// The AVI writer: Motion-JPEG frames beside a silent stereo track, with the OpenDML extensions.
//
// Movie data is written once, in order. The header and the index chunks have fixed sizes, so they
// are written empty first and again in place once their contents are known. A file that outgrows
// one RIFF goes on in further ones; the first also gets the classic index, for older players.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "media/pixels.h"
#include "platform/file.h"

struct vqAVILimits {
    int64_t first_riff_bytes = 1'000'000'000;
    int64_t later_riff_bytes = 2'000'000'000;
    uint32_t frames_per_index = 2044; // which is all that an index chunk holds
};

struct vqAVISettings {
    vqSize size;
    int32_t fps = 25; // must divide 44100
    int32_t quality = 90;
    std::string title;
    vqAVILimits limits;
    vqWriting writing = vqWriting::AsItGoes;
};

struct vqAVIWriter;

// A writer that is only dropped leaves its file unfinished (see file_create_whole for the other
// way).
struct vqAVIWriterDeleter {
    void operator()(vqAVIWriter* writer) const;
};
using vqAVIWriterPtr = std::unique_ptr<vqAVIWriter, vqAVIWriterDeleter>;

// All three give ERR_WRITE_FILE with the name. A refused rate is ERR_WRONG_USAGE, and no file.
vqResult<vqAVIWriterPtr> avi_open(std::string_view name, const vqAVISettings& settings);

// A picture of another size is scaled; none repeats the last one. A frame that cannot be
// compressed is ERR_OUT_OF_MEMORY and leaves no trace in the file.
vqError avi_write_frame(vqAVIWriter& writer, std::optional<vqPixelRows> picture);

vqError avi_close(vqAVIWriterPtr writer);
