// Writers of true-colour pictures (GIF has its own header, media/gif/writer.h).
//
// `name` is a name of the file layer. A file that cannot be created, written or closed gives
// ERR_WRITE_FILE with that name. Alpha is dropped by all but PNG.
#pragma once

#include <string_view>

#include "base/error.h"
#include "media/pixels.h"

// 24 bits a pixel, not compressed.
vqError codec_save_bmp(std::string_view name, vqPixelRows picture);

// What libpng or libjpeg refuses, such as an empty picture, is ERR_OUT_OF_MEMORY.
vqError codec_save_png(std::string_view name, vqPixelRows picture, bool with_alpha);
vqError codec_save_jpeg(std::string_view name, vqPixelRows picture, int32_t quality);

// 24 planes, packed; also what ":::clipboard" takes. A side above 65535 is ERR_WRONG_USAGE.
vqError iff_save_ilbm(std::string_view name, vqPixelRows picture);
