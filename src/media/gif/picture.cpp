/*
 * Decodes the first image of a GIF into a screen-sized array of pens with one palette.
 */
#include "media/gif/picture.h"

#include "media/gif/blocks.h"
#include "media/size_limit.h"

vqResult<vqDecodedPicture> gif_decode_picture(vqByteView file) {
    vqByteReader reader(file);
    const std::optional<vqGIFScreen> screen = gif_read_screen(reader);
    if (!screen)
        return ERR_IMAGE_FORMAT;
    // Tested before the pens are allocated, since the header alone decides how many there are.
    if (!codec_size_is_plausible(screen->size, file.size()))
        return ERR_OUT_OF_MEMORY;

    const std::optional<vqGIFImage> image = VQ_TRY(gif_read_image(reader));
    if (!image)
        return ERR_IMAGE_FORMAT;
    const std::optional<vqBytes> indices = gif_image_indices(*image, vqLZWFullTable::Allowed);
    if (!indices)
        return ERR_IMAGE_FORMAT;

    const vqByteView colors = image->colors.empty() ? screen->colors : image->colors;
    vqDecodedPicture picture{.size = screen->size, .transparent_pen = image->transparent};
    // Table lengths are powers of two, so the trailing zeros give the depth: 96 bytes are 32
    // colours, depth 5.
    picture.depth = colors.empty() ? 8 : std::countr_zero(colors.size() / 3);
    codec_set_colors(picture.palette, colors);
    // Pens that the image does not cover keep this value.
    picture.pens.assign(screen->size.area(), image->transparent.value_or(screen->background));
    gif_for_visible_rows(image->rect, *indices, screen->size, [&](vqByteView row, int64_t offset) {
        std::ranges::copy(row, picture.pens.begin() + offset);
    });
    return picture;
}
