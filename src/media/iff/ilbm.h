// Bitplane pictures, as IFF ILBM files and the frames of an IFF ANIM store them.
//
// Each bit of a pixel's value lies in a plane of its own, plane 0 holding the lowest. Up to eight
// planes make a pen or a hold-and-modify (HAM) code; 24 make red, green and blue.
#pragma once

#include "base/chunks.h"
#include "media/picture/decode.h"

constexpr size_t IFF_FORM_HEADER_SIZE = 12; // "FORM", its size and its type
constexpr int32_t ILBM_MAX_PEN_PLANES = 8;
constexpr int32_t ILBM_RGB_PLANES = 24;

enum class vqILBMMasking : uint8_t { None, MaskPlane, TransparentPen, Lasso };

// What the chunks before the BODY say.
struct vqILBMHeader {
    vqSize size;
    int32_t plane_count = 0;
    vqILBMMasking masking = vqILBMMasking::None;
    bool packed = false;
    uint16_t transparent_pen = 0;
    bool half_bright = false;
    bool ham = false;
    vqColorTable palette{};

    // Takes a BMHD, CMAP or CAMG, and ignores any other chunk.
    void read(const vqChunk& chunk);

    // In extra-half-bright mode, makes pens 32 to 63 the darker twins of the first 32.
    void derive_half_bright_colors();

    int32_t ham_bits() const { return !ham ? 0 : plane_count > 6 ? 8 : 6; }
};

// Rows are padded to 16 pixels.
constexpr size_t iff_row_bytes(int32_t width) { return (static_cast<size_t>(width) + 15) / 16 * 2; }

// One plane after the other.
struct vqBitplanes {
    vqSize size;
    int32_t count = 0;
    vqBytes bytes;

    vqBitplanes() = default;
    vqBitplanes(vqSize size, int32_t count);

    size_t row_bytes() const { return iff_row_bytes(size.width); }
    size_t offset(int32_t plane, int32_t y) const {
        return (static_cast<size_t>(plane) * size.height + y) * row_bytes();
    }
};

// "FORM", a size, then `type`.
bool iff_has_form(vqByteView file, uint32_t type);

// Fills planes of the header's size. False when the body ends early; the rest is then left alone.
bool iff_read_body(vqByteView body, const vqILBMHeader& header, vqBitplanes& planes);

// One byte a pixel, from up to eight planes beginning with `first_plane`.
vqBytes iff_planar_to_chunky(const vqBitplanes& planes, int32_t first_plane = 0);

// `file` begins with the header of a FORM ILBM.
vqResult<vqDecodedPicture> iff_decode_picture(vqByteView file);
