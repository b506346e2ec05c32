// The host's decoders for the common picture formats.
//
// They come from SDL2_image, which brings a dozen codec libraries with it. Linking those would add
// over 2 ms to every start, so it is loaded by the first picture that needs it.
#pragma once

#include <optional>
#include <vector>

#include "base/bytes.h"
#include "base/geometry.h"

enum class vqHostPictureFormat { BMP, Icon, JPEG, PCX, PNG, PNM, QOI, TIFF, WebP };

// Either pixels, or pens and a palette. Rows have no gap between them.
struct vqHostPicture {
    vqSize size;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, not premultiplied
    vqBytes pens;
    std::vector<uint32_t> palette; // 0x00RRGGBB
    std::optional<uint8_t> transparent_pen;
};

// Nothing for a damaged file. A decoder allocates whatever the header declares: check that first.
std::optional<vqHostPicture> host_decode_picture(vqByteView file, vqHostPictureFormat format);
