/*
 * Builds a 24-bit BMP in one buffer: the header fields go through the writer, then the pixels are
 * stored straight into the resized rest, blue byte first.
 */
#include "media/codec/encoders.h"

vqBytes codec_bmp_encode(vqPixelRows picture) {
    constexpr uint32_t HEADERS_SIZE = 54;
    constexpr uint32_t INFO_SIZE = 40;
    const auto [width, height] = picture.size;
    // The remainder of the width is exactly the padding needed: width 5 gives 15 + 1 = 16 bytes,
    // width 6 gives 18 + 2 = 20.
    const size_t row_size = size_t{3} * width + width % 4; // a multiple of four
    const size_t file_size = HEADERS_SIZE + row_size * height;

    vqByteWriter file;
    file.put("BM");
    file.le32(file_size);
    file.le32(0);
    file.le32(HEADERS_SIZE);
    file.le32(INFO_SIZE);
    file.le32(width);
    file.le32(height);
    file.le16(1);  // planes
    file.le16(24); // bits per pixel; every further field is 0
    file.bytes.resize(file_size);

    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = file.bytes.data() + file_size - (y + 1) * row_size; // the bottom row first
        for (const uint32_t pixel : picture.row(y)) {
            *out++ = pixel;
            *out++ = pixel >> 8;
            *out++ = pixel >> 16;
        }
    }
    return std::move(file.bytes);
}
