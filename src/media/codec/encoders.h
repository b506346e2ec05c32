// Whole picture files, made in memory.
#pragma once

#include "base/error.h"
#include "media/pixels.h"

// Whatever libjpeg or libpng reports becomes ERR_OUT_OF_MEMORY.
vqResult<vqBytes> codec_jpeg_compress(vqPixelRows picture, int32_t quality);
vqResult<vqBytes> codec_png_compress(vqPixelRows picture, bool with_alpha);

vqBytes codec_bmp_encode(vqPixelRows picture);

// The sides are at most 65535.
vqBytes iff_ilbm_encode(vqPixelRows picture);

// For the libraries' callbacks, through which no exception may pass: false when memory is short.
inline bool codec_try_append(vqBytes& output, vqByteView more) noexcept {
    try {
        output.insert(output.end(), more.begin(), more.end());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Bytes red, green, blue and, if wanted, alpha for each pixel.
inline void codec_pack_row(std::span<const uint32_t> pixels, bool with_alpha, uint8_t* out) {
    for (const uint32_t pixel : pixels) {
        *out++ = pixel >> 16;
        *out++ = pixel >> 8;
        *out++ = pixel;
        if (with_alpha)
            *out++ = pixel >> 24;
    }
}
