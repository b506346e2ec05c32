/*
 * Encodes a picture as an ILBM of 24 planes packed with ByteRun1; the top byte of a pixel is not
 * stored. The body is packed first, because the sizes written in front of it depend on its length.
 * Each row of each plane is packed by itself, so no run or literal crosses into the next.
 */
#include "media/codec/encoders.h"
#include "media/iff/ilbm.h"

namespace {

constexpr size_t MAX_PIECE = 128; // bytes in a literal or a run

size_t run_length(vqByteView bytes) {
    size_t length = 1;
    while (length < std::min(bytes.size(), MAX_PIECE) && bytes[length] == bytes.front())
        ++length;
    return length;
}

// A literal is broken only for three equal bytes: two would gain nothing.
size_t literal_length(vqByteView bytes) {
    const size_t limit = std::min(bytes.size(), MAX_PIECE);
    // Begins at 1, as pack_row comes here only when no run starts at the first byte. A B B C stays
    // one literal of four, while A B B B ends the literal after A.
    for (size_t i = 1; i + 2 < limit; ++i)
        if (bytes[i] == bytes[i + 1] && bytes[i] == bytes[i + 2])
            return i;
    return limit;
}

// ByteRun1.
void pack_row(vqByteWriter& out, vqByteView row) {
    while (!row.empty()) {
        size_t length = run_length(row);
        if (length > 1) {
            // Wraps round to the negative control: a length of 3 gives 0xFE, and 128 gives 0x81.
            out.u8(static_cast<uint8_t>(1 - length));
            out.u8(row.front());
        } else {
            length = literal_length(row);
            out.u8(static_cast<uint8_t>(length - 1));
            out.put(row.first(length));
        }
        row = row.subspan(length);
    }
}

vqBytes packed_body(vqPixelRows picture) {
    vqByteWriter body;
    vqBytes plane_row;
    for (int32_t y = 0; y < picture.size.height; ++y) {
        const std::span<const uint32_t> pixels = picture.row(y);
        for (int plane = 0; plane < ILBM_RGB_PLANES; ++plane) {
            // Plane 0 takes bit 16, plane 7 bit 23, plane 8 bit 8 and plane 23 bit 7.
            const int bit = 16 - plane / 8 * 8 + plane % 8; // red first, each from its lowest bit
            plane_row.assign(iff_row_bytes(picture.size.width), 0);
            for (size_t x = 0; x < pixels.size(); ++x)
                plane_row[x / 8] |= (pixels[x] >> bit & 1) << (7 - x % 8);
            pack_row(body, plane_row);
        }
    }
    return std::move(body.bytes);
}

void put_bitmap_header(vqByteWriter& file, vqSize size) {
    constexpr uint32_t BMHD_SIZE = 20;
    constexpr uint8_t BYTE_RUN_1 = 1;
    file.put("BMHD");
    file.be32(BMHD_SIZE);
    file.be16(size.width);
    file.be16(size.height);
    file.zeros(4); // position
    file.u8(ILBM_RGB_PLANES);
    file.u8(static_cast<uint8_t>(vqILBMMasking::None));
    file.u8(BYTE_RUN_1);
    file.zeros(3); // padding and the transparent pen
    file.u8(1);    // square pixels
    file.u8(1);
    file.be16(size.width); // the page
    file.be16(size.height);
}

} // namespace

vqBytes iff_ilbm_encode(vqPixelRows picture) {
    // The type (4), the BMHD with its header (28) and the BODY's header (8). For a body of 101
    // bytes, BODY says 101 and FORM 142, as only FORM counts the padding.
    constexpr uint32_t FORM_BYTES_BEFORE_BODY = 40;
    const vqBytes body = packed_body(picture);
    const size_t padding = body.size() % 2;

    vqByteWriter file;
    file.put("FORM");
    file.be32(FORM_BYTES_BEFORE_BODY + body.size() + padding);
    file.put("ILBM");
    put_bitmap_header(file, picture.size);
    file.put("BODY");
    file.be32(body.size());
    file.put(body);
    file.zeros(padding);
    return std::move(file.bytes);
}
