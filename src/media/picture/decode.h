// Still pictures: a file's bytes in, plain data out.
//
// ILBM and GIF are decoded here, every other format by the host. A picture of up to eight planes
// stays pens and a palette, so that the loader can still exchange colours before it makes pixels.
// Declared sizes are checked before anything is decoded: a damaged picture is ERR_IMAGE_FORMAT and
// an absurd one ERR_OUT_OF_MEMORY.
#pragma once

#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "base/error.h"
#include "media/pixels.h"

struct vqPictureFacts {
    vqSize size;
    bool has_alpha = false;
};

struct vqDecodedPicture {
    vqSize size;       // never empty
    int32_t depth = 0; // 1 to 8 with pens; 24, or 32 with an alpha channel

    std::vector<uint32_t> pixels; // true colour only; alpha is 255 where the file has none

    vqBytes pens;           // one byte a pixel, with no gap between the rows
    vqColorTable palette{}; // 0 beyond the file's colours
    int32_t ham_bits = 0;   // 6 or 8 when the pens are hold-and-modify codes
    std::optional<uint8_t> transparent_pen;

    bool has_pens() const { return depth <= 8; }
    bool has_alpha() const { return depth == 32; }
};

// Both leave the error text alone.
vqResult<vqDecodedPicture> codec_decode_picture(vqByteView file);
// A cheap probe: it trusts a header that it recognises, and decodes only other files.
vqResult<vqPictureFacts> codec_query_picture(vqByteView file);

// The same by a name of the file layer, which becomes the error text. ERR_READ_FILE when the file
// does not open.
vqResult<vqDecodedPicture> codec_load_picture(std::string_view name);
vqResult<vqPictureFacts> codec_query_picture_file(std::string_view name);

// The picture's pixels. Pens are looked up in the palette as it stands now, top bytes included.
std::vector<uint32_t> codec_picture_pixels(const vqDecodedPicture& picture);
