/*
 * Compresses rows of pixels to a PNG in memory with libpng, which passes its output to on_write
 * piece by piece. The outer function creates the codec and owns the job, while compress holds the
 * jump target, so after an error the job's destructor still releases both libpng structs.
 */
#include <png.h>

#include "base/memory.h"
#include "media/codec/encoders.h"

namespace {

// Everything that outlives a long jump.
struct vqPNGCompression {
    png_structp codec = nullptr;
    png_infop info = nullptr;
    vqBytes row;
    vqBytes output;

    // libpng accepts null for either struct, so this also serves a job whose creation failed
    // halfway.
    ~vqPNGCompression() { png_destroy_write_struct(&codec, &info); }
};

void on_error(png_structp codec, png_const_charp) { png_longjmp(codec, 1); }
void on_warning(png_structp, png_const_charp) {}
void on_flush(png_structp) {}

void on_write(png_structp codec, png_bytep bytes, size_t count) {
    if (!codec_try_append(*static_cast<vqBytes*>(png_get_io_ptr(codec)), {bytes, count}))
        png_longjmp(codec, 1);
}

// libpng's errors jump back here, so nothing in this frame may need a destructor.
bool compress(vqPNGCompression& job, const vqPixelRows& picture, bool with_alpha) {
    constexpr int BITS_PER_SAMPLE = 8;
    if (setjmp(png_jmpbuf(job.codec)))
        return false;
    png_set_write_fn(job.codec, &job.output, on_write, on_flush);
    png_set_IHDR(job.codec, job.info, picture.size.width, picture.size.height, BITS_PER_SAMPLE,
                 with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job.codec, job.info);
    for (int32_t y = 0; y < picture.size.height; ++y) {
        codec_pack_row(picture.row(y), with_alpha, job.row.data());
        png_write_row(job.codec, job.row.data());
    }
    png_write_end(job.codec, job.info);
    return true;
}

} // namespace

vqResult<vqBytes> codec_png_compress(vqPixelRows picture, bool with_alpha) {
    vqPNGCompression job;
    // Four bytes a pixel suffice for both layouts; without alpha a row fills three quarters of it.
    job.row = mem_alloc(int64_t{picture.size.width} * 4);
    job.codec = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    // Given a null codec, libpng returns null here too, so the test of info below covers both
    // calls.
    job.info = png_create_info_struct(job.codec);
    if (!job.info || !compress(job, picture, with_alpha))
        return ERR_OUT_OF_MEMORY;
    return std::move(job.output);
}
