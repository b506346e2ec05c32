/*
 * Walks the blocks of a GIF and gathers what belongs to each image. The reading functions advance
 * one shared byte reader, so gif_read_screen has to come first, and each gif_read_image goes on
 * where the last one stopped. Fields are read without a check at each step; the reader's failed
 * state is asked once they are all in. The codes are only collected here, and gif_image_indices
 * turns them into rows as a separate step.
 */
#include "media/gif/blocks.h"

#include <algorithm>

namespace {

constexpr uint8_t INTERLACED = 0x40;
constexpr uint8_t TABLE_SIZE_BITS = 0x07;

vqByteView read_color_table(vqByteReader& reader, uint8_t packed) {
    if (!(packed & GIF_HAS_COLOR_TABLE))
        return {};
    // The three bits hold the exponent less one: 0 means 2 colours in 6 bytes, 7 means 256 colours
    // in 768.
    return reader.take(3 * (2 << (packed & TABLE_SIZE_BITS)));
}

// False when the file ends before the empty block.
template <typename Visit>
bool for_sub_blocks(vqByteReader& reader, Visit visit) {
    while (!reader.at_end()) {
        const size_t size = reader.u8();
        if (size == 0)
            return true;
        visit(reader.take(std::min(size, reader.remaining())));
    }
    return false;
}

bool read_extension(vqByteReader& reader, vqGIFImage& image) {
    if (reader.u8() != GIF_GRAPHIC_CONTROL)
        return for_sub_blocks(reader, [](vqByteView) {});

    // As large as a sub-block can be, so the copy cannot overrun it. A control block that is too
    // short leaves zeros in the remaining fields.
    std::array<uint8_t, UINT8_MAX> control{};
    if (!for_sub_blocks(reader,
                        [&](vqByteView block) { std::ranges::copy(block, control.begin()); }))
        return false;
    vqByteReader fields(control);
    const uint8_t packed = fields.u8();
    // A packed byte of 0x09 gives disposal 2, Background, and has the transparency bit set.
    image.disposal = static_cast<vqGIFDisposal>(packed >> GIF_DISPOSAL_SHIFT);
    image.delay = fields.le16();
    if (packed & GIF_HAS_TRANSPARENCY)
        image.transparent = fields.u8();
    return true;
}

bool read_descriptor_and_data(vqByteReader& reader, vqGIFImage& image) {
    // A braced list is evaluated from left to right, so these reads follow the file's order: x, y,
    // width, height.
    image.rect = {reader.le16(), reader.le16(), reader.le16(), reader.le16()};
    const uint8_t packed = reader.u8();
    image.interlaced = packed & INTERLACED;
    image.colors = read_color_table(reader, packed);
    image.min_code_size = reader.u8();
    // Whether a file that ends here still holds every pixel is for the decoder to find.
    for_sub_blocks(reader, [&](vqByteView block) {
        image.codes.insert(image.codes.end(), block.begin(), block.end());
    });
    return !reader.failed();
}

vqBytes deinterlace(vqByteView indices, vqSize size) {
    // The file stores the rows pass by pass. With a height of 10 they arrive as 0, 8, 4, 2, 6, 1,
    // 3, 5, 7, 9, and each is copied to its own place.
    constexpr struct { int64_t first_row, step; } PASSES[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

    vqBytes ordered(indices.size());
    vqByteReader rows(indices);
    for (const auto& pass : PASSES)
        for (int64_t y = pass.first_row; y < size.height; y += pass.step)
            std::ranges::copy(rows.take(size.width), ordered.begin() + y * size.width);
    return ordered;
}

} // namespace

bool gif_has_signature(vqByteView file) {
    return text_of(file).starts_with("GIF87") || text_of(file).starts_with("GIF89");
}

std::optional<vqGIFScreen> gif_read_screen(vqByteReader& reader) {
    if (!gif_has_signature(reader.take(6)))
        return std::nullopt;
    vqGIFScreen screen;
    screen.size = {reader.le16(), reader.le16()};
    const uint8_t packed = reader.u8();
    screen.background = reader.u8();
    reader.skip(1); // aspect ratio
    screen.colors = read_color_table(reader, packed);
    if (reader.failed() || screen.size.empty())
        return std::nullopt;
    return screen;
}

vqResult<std::optional<vqGIFImage>> gif_read_image(vqByteReader& reader) {
    // Lives across the loop, so that what a graphic control sets is still there when the image's
    // descriptor arrives.
    vqGIFImage image;
    while (!reader.at_end()) {
        switch (reader.u8()) { // any other byte between the blocks is passed over
        case GIF_EXTENSION:
            if (!read_extension(reader, image))
                return ERR_IMAGE_FORMAT;
            break;
        case GIF_IMAGE:
            if (!read_descriptor_and_data(reader, image))
                return ERR_IMAGE_FORMAT;
            return image;
        case GIF_TRAILER:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<vqBytes> gif_image_indices(const vqGIFImage& image, vqLZWFullTable full_table) {
    std::optional<vqBytes> indices =
        gif_lzw_decode(image.codes, image.min_code_size, image.rect.size().area(), full_table);
    if (indices && !indices->empty() && image.interlaced)
        return deinterlace(*indices, image.rect.size());
    return indices;
}
