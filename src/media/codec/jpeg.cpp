/*
 * Compresses rows of pixels to a JPEG in memory with libjpeg. The outer function owns the job
 * object, which holds the codec, its managers and the buffers, and compress holds the jump target,
 * so a long jump out of the library leaves the job intact for its destructor. Encoded bytes gather
 * in a fixed block, which is appended to the output when it fills and once more at the end.
 */
#include <csetjmp>
#include <cstdio> // jpeglib.h relies on it

#include <jpeglib.h>

#include "base/memory.h"
#include "media/codec/encoders.h"

namespace {

// Everything that outlives a long jump. The callbacks find it through `client_data`.
struct vqJPEGCompression {
    jpeg_compress_struct codec{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf failure;
    std::array<uint8_t, 4096> block;
    vqBytes row;
    vqBytes output;

    // Also valid when creation has failed early: libjpeg frees nothing for a struct without a
    // memory manager.
    ~vqJPEGCompression() { jpeg_destroy_compress(&codec); }
};

vqJPEGCompression& compression_of(void* client_data) {
    return *static_cast<vqJPEGCompression*>(client_data);
}

void begin_block(j_compress_ptr codec) {
    vqJPEGCompression& job = compression_of(codec->client_data);
    job.destination.next_output_byte = job.block.data();
    job.destination.free_in_buffer = job.block.size();
}

void end_block(j_compress_ptr codec, size_t unused) {
    vqJPEGCompression& job = compression_of(codec->client_data);
    if (!codec_try_append(job.output, {job.block.data(), job.block.size() - unused}))
        std::longjmp(job.failure, 1);
}

void install_managers(vqJPEGCompression& job) {
    job.codec.client_data = &job;
    job.codec.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = [](j_common_ptr codec) {
        std::longjmp(compression_of(codec->client_data).failure, 1);
    };
    job.errors.output_message = [](j_common_ptr) {};

    job.destination.init_destination = begin_block;
    job.destination.empty_output_buffer = [](j_compress_ptr codec) -> boolean {
        // libjpeg wants the whole block flushed here, whatever free_in_buffer says, hence 0 unused
        // bytes.
        end_block(codec, 0);
        begin_block(codec);
        return TRUE;
    };
    job.destination.term_destination = [](j_compress_ptr codec) {
        // The last block is rarely full: with 1000 bytes free, 3096 are appended.
        end_block(codec, codec->dest->free_in_buffer);
    };
}

// libjpeg's errors jump back here, so nothing in this frame may need a destructor.
bool compress(vqJPEGCompression& job, const vqPixelRows& picture, int32_t quality) {
    // Set before the first library call, since even creating the codec can report an error through
    // the jump.
    if (setjmp(job.failure))
        return false;
    jpeg_create_compress(&job.codec);
    // This has to follow the creation, which clears the struct except for err and client_data.
    job.codec.dest = &job.destination;
    job.codec.image_width = picture.size.width;
    job.codec.image_height = picture.size.height;
    job.codec.input_components = 3;
    job.codec.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job.codec);
    jpeg_set_quality(&job.codec, quality, TRUE);
    jpeg_start_compress(&job.codec, TRUE);
    for (int32_t y = 0; y < picture.size.height; ++y) {
        JSAMPROW row = job.row.data();
        codec_pack_row(picture.row(y), false, row);
        jpeg_write_scanlines(&job.codec, &row, 1);
    }
    jpeg_finish_compress(&job.codec);
    return true;
}

} // namespace

vqResult<vqBytes> codec_jpeg_compress(vqPixelRows picture, int32_t quality) {
    vqJPEGCompression job;
    job.row = mem_alloc(int64_t{picture.size.width} * 3);
    install_managers(job);
    if (!compress(job, picture, quality))
        return ERR_OUT_OF_MEMORY;
    return std::move(job.output);
}
