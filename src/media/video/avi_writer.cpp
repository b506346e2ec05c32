/*
 * Writes an AVI of JPEG pictures with a silent sound track, one audio and one video chunk for each
 * frame. avi_open writes a provisional header, avi_write_frame appends, and avi_close puts the
 * final header over the first. The file is a series of RIFFs, and index chunks are written ahead
 * of the frames they list, then overwritten once those are known. Appending relies on the file
 * position being at the end, so every change to earlier bytes goes through overwrite, which
 * restores it.
 */
#include "media/video/avi_writer.h"

#include "base/memory.h"
#include "kernels/resample.h"
#include "media/codec/encoders.h"
#include "media/output.h"
#include "media/video/avi_layout.h"

struct vqAVIWriter {
    vqMediaOutput output;
    vqAVIMovie movie;
    int64_t riff_start = 0;
    int64_t movi_start = 0;
    vqByteWriter classic_index; // the body of "idx1", which lists the first RIFF only
    vqBytes silence;
    vqBytes last_picture; // compressed and padded

    // Only the first RIFF starts at offset 0.
    bool in_first_riff() const { return riff_start == 0; }
};

// Defined here because deleting needs the complete type, which this file alone has.
void vqAVIWriterDeleter::operator()(vqAVIWriter* writer) const {
    std::default_delete<vqAVIWriter>()(writer);
}

namespace {

// Past the first RIFF's id, size and type, 4 bytes each.
constexpr int64_t HEADER_LIST_OFFSET = 12;

// These two return where the chunk starts.
int64_t write_chunk(vqFileHandle& file, std::string_view id, vqByteView body) {
    const int64_t start = file_position(file);
    file_write(file, bytes_of(id));
    file_write_le32(file, body.size());
    file_write(file, body);
    return start;
}

// Its size stays 0 until end_list.
int64_t begin_list(vqFileHandle& file, std::string_view id, std::string_view type) {
    const int64_t start = write_chunk(file, id, {});
    file_write(file, bytes_of(type));
    return start;
}

void overwrite(vqFileHandle& file, int64_t offset, vqByteView bytes) {
    // file_seek gives back the position it left, which is where appending goes on.
    const int64_t end = file_seek(file, offset);
    file_write(file, bytes);
    file_seek(file, end);
}

// Makes the RIFF or LIST at `start` reach to the end of what is written.
void end_list(vqFileHandle& file, int64_t start) {
    vqByteWriter size;
    // The size leaves out the id and the size field: a list at 1000 with the file at 5000 gets
    // 3992.
    size.le32(file_position(file) - start - AVI_CHUNK_HEADER_BYTES);
    overwrite(file, start + 4, size.bytes);
}

void begin_index_chunks(vqAVIWriter& writer) {
    for (vqAVIStream* stream : {&writer.movie.audio, &writer.movie.video}) {
        stream->super_index.push_back({file_position(writer.output.file)});
        // Holds the place for now; complete_index_chunks writes the filled chunk over it, so both
        // must have the same length.
        file_write(writer.output.file, avi_index_chunk(*stream, writer.riff_start));
    }
}

void complete_index_chunks(vqAVIWriter& writer) {
    for (vqAVIStream* stream : {&writer.movie.audio, &writer.movie.video}) {
        // Nothing new to list. This makes a second call harmless, as when make_room has completed
        // the chunks before end_riff does, and covers a movie closed without frames.
        if (stream->open_index.empty())
            continue;
        vqAVISuperIndexEntry& chunk = stream->super_index.back();
        chunk.frames = stream->open_index.size();
        overwrite(writer.output.file, chunk.offset, avi_index_chunk(*stream, writer.riff_start));
        stream->open_index.clear();
    }
}

void end_riff(vqAVIWriter& writer) {
    vqFileHandle& file = writer.output.file;
    complete_index_chunks(writer);
    // The order matters: the index chunks must be complete while riff_start is still theirs, and
    // "idx1" belongs after the movi list but inside the RIFF, whose size is therefore set last.
    end_list(file, writer.movi_start);
    if (writer.in_first_riff())
        write_chunk(file, "idx1", std::exchange(writer.classic_index.bytes, {}));
    end_list(file, writer.riff_start);
}

// Sees to it that the next frame has a RIFF and an index chunk with room for it.
vqError make_room(vqAVIWriter& writer) {
    vqFileHandle& file = writer.output.file;
    const vqAVILimits& limits = writer.movie.settings.limits;
    const vqAVIStream& video = writer.movie.video;
    // Tested before a frame is written, so a RIFF may pass its limit by the last frame and what
    // end_riff adds.
    const bool riff_is_full =
        file_position(file) - writer.riff_start >
        (writer.in_first_riff() ? limits.first_riff_bytes : limits.later_riff_bytes);
    // The open index is empty here only before the first frame, which has no index chunks yet.
    // Looking at video is enough, as both streams gain their entries and index chunks together.
    if (!riff_is_full && !video.open_index.empty() &&
        video.open_index.size() < limits.frames_per_index)
        return VQ_OK;
    if (video.super_index.size() == AVI_MAX_INDEX_CHUNKS)
        return writer.output.failure();

    complete_index_chunks(writer);
    if (riff_is_full) {
        end_riff(writer);
        writer.riff_start = begin_list(file, "RIFF", "AVIX");
        writer.movi_start = begin_list(file, "LIST", "movi");
    }
    begin_index_chunks(writer);
    return VQ_OK;
}

void write_indexed(vqAVIWriter& writer, vqAVIStream& stream, vqByteView data) {
    constexpr uint32_t KEY_FRAME = 0x10;
    const int64_t start = write_chunk(writer.output.file, stream.chunk_id, data);
    // Index chunks point at the data, counted from the RIFF, which keeps offsets small in a long
    // file: a chunk at 5000 in a RIFF at 1000 is listed as 4008. The classic index below points at
    // the chunk's header instead.
    stream.open_index.emplace_back(start + AVI_CHUNK_HEADER_BYTES - writer.riff_start, data.size());
    if (!writer.in_first_riff())
        return;
    writer.classic_index.put(stream.chunk_id);
    writer.classic_index.le32(KEY_FRAME);
    writer.classic_index.le32(start);
    writer.classic_index.le32(data.size());
}

vqResult<vqBytes> compress_frame(vqPixelRows picture, const vqAVISettings& settings) {
    constexpr size_t JFIF_IDENTIFIER_OFFSET = 6;
    // Must outlive the compression, since picture may come to point into it.
    std::vector<uint32_t> scaled;
    if (picture.size != settings.size) {
        scaled = mem_alloc<uint32_t>(settings.size.area());
        pix_scale_image({pix_argb_view(picture.pixels.data(), picture.size)}, rect_of(picture.size),
                        {pix_argb_view(scaled.data(), settings.size)}, false);
        picture = {scaled, settings.size};
    }
    vqBytes jpeg = VQ_TRY(codec_jpeg_compress(picture, settings.quality));
    // Motion JPEG in AVI carries this tag in the place of "JFIF", which follows the start marker,
    // the APP0 marker and its length, 2 bytes each.
    std::ranges::copy(bytes_of("AVI1"), jpeg.begin() + JFIF_IDENTIFIER_OFFSET);
    // Rounds up to a multiple of 4: 1001 bytes become 1004.
    jpeg.resize((jpeg.size() + 3) / 4 * 4);
    return jpeg;
}

} // namespace

vqResult<vqAVIWriterPtr> avi_open(std::string_view name, const vqAVISettings& settings) {
    // A higher rate would make usec_per_frame 0, and the next division would fail.
    if (settings.fps <= 0 || settings.fps > static_cast<int32_t>(AVI_MICROSECONDS))
        return ERR_WRONG_USAGE;
    vqAVIMovie movie{settings, AVI_MICROSECONDS / settings.fps};
    const uint32_t effective_rate = AVI_MICROSECONDS / movie.usec_per_frame;
    // Each frame needs a whole number of stereo pairs. 25 fps lasts 40000 microseconds and gets
    // 1764 pairs; 24 fps is refused, as 44100 / 24 leaves 12.
    if (AVI_SAMPLE_RATE % effective_rate != 0)
        return ERR_WRONG_USAGE;
    movie.samples_per_frame = AVI_SAMPLE_RATE / effective_rate;

    vqMediaOutput output = VQ_TRY(vqMediaOutput::create(name, settings.writing));
    vqAVIWriterPtr writer(std::make_unique<vqAVIWriter>(std::move(output), movie).release());
    writer->silence.resize(movie.samples_per_frame * AVI_SAMPLE_BYTES);

    vqFileHandle& file = writer->output.file;
    // Changes the local movie only; the writer has its own copy, which still counts from 0.
    movie.frames = 1; // so that players open a recording that was never closed, without sound
    begin_list(file, "RIFF", "AVI ");
    file_write(file, avi_header_list(movie));
    writer->movi_start = begin_list(file, "LIST", "movi");
    VQ_TRY(writer->output.check());
    return writer;
}

vqError avi_write_frame(vqAVIWriter& writer, std::optional<vqPixelRows> picture) {
    vqAVIMovie& movie = writer.movie;
    // Without a picture, the last one is written again. A failed compression returns before
    // anything is written or replaced.
    if (picture)
        writer.last_picture = VQ_TRY(compress_frame(*picture, movie.settings));
    // Comes before both chunks, so a frame's sound and picture share a RIFF.
    VQ_TRY(make_room(writer));
    write_indexed(writer, movie.audio, writer.silence);
    write_indexed(writer, movie.video, writer.last_picture);

    ++movie.frames;
    movie.samples += movie.samples_per_frame;
    movie.video_bytes += writer.last_picture.size();
    movie.max_video_chunk = std::max<uint32_t>(movie.max_video_chunk, writer.last_picture.size());
    return writer.output.check();
}

vqError avi_close(vqAVIWriterPtr writer) {
    end_riff(*writer);
    // Fits exactly over the provisional header, because the length depends on the title alone and
    // that has not changed.
    overwrite(writer->output.file, HEADER_LIST_OFFSET, avi_header_list(writer->movie));
    return writer->output.close();
}
