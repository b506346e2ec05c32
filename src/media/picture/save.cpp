/*
 * Writes a picture to a named file in one of four formats. Each public function wraps its encoder
 * in a lambda, and save creates the file, runs the encoder and writes the result, stopping at the
 * first error.
 */
#include "media/picture/save.h"

#include "media/codec/encoders.h"
#include "platform/file.h"

namespace {

// A name that cannot be written is reported before any time goes into encoding.
template <typename Encode>
vqError save(std::string_view name, Encode encode) {
    vqFileHandle file = VQ_TRY(file_create_whole(name));
    const vqBytes contents = VQ_TRY(vqResult<vqBytes>(encode()));
    file_write(file, contents);
    return file_close(file, ERR_WRITE_FILE);
}

} // namespace

vqError codec_save_bmp(std::string_view name, vqPixelRows picture) {
    return save(name, [&] { return codec_bmp_encode(picture); });
}

vqError codec_save_png(std::string_view name, vqPixelRows picture, bool with_alpha) {
    return save(name, [&] { return codec_png_compress(picture, with_alpha); });
}

vqError codec_save_jpeg(std::string_view name, vqPixelRows picture, int32_t quality) {
    return save(name, [&] { return codec_jpeg_compress(picture, quality); });
}

vqError iff_save_ilbm(std::string_view name, vqPixelRows picture) {
    // An ILBM header stores its sides in 16 bits. Testing before save means that a refused picture
    // creates no file.
    if (picture.size.width > UINT16_MAX || picture.size.height > UINT16_MAX)
        return ERR_WRONG_USAGE;
    return save(name, [&] { return iff_ilbm_encode(picture); });
}
