/*
 * Turns a decoded picture into ARGB words, along with any alpha plane, palette and key colour that
 * result from the request. Both loaders differ only in the codec call and then share
 * finish_loading. It adjusts the palette before the pens are turned into colours, so that a
 * changed entry shows in the pixels as well as in the returned palette.
 */
#include "display/bitmap/load.h"

#include <algorithm>

#include "media/picture/decode.h"

namespace {

// The search for a colour that the palette does not have.
constexpr uint32_t FIRST_SPARE_COLOUR = 0xA8A8A8;
constexpr uint32_t SPARE_COLOUR_STEP = 15;

uint32_t spare_colour(const vqColorTable& palette) {
    uint32_t colour = FIRST_SPARE_COLOUR;
    // Ends after 256 steps at the latest, since 256 palette entries cannot hold 257 different
    // candidates. With 0xA8A8A8 taken, 0xA8A8B7 is tried next.
    while (std::ranges::find(palette, colour) != palette.end())
        colour += SPARE_COLOUR_STEP;
    return colour;
}

// Changes the palette as the request asks, and returns the key colour that results.
int32_t adjust_palette(vqDecodedPicture& picture, const vqPictureRequest& request) {
    vqColorTable& palette = picture.palette;
    if (!picture.has_pens() || picture.ham_bits != 0)
        return NO_TRANSPARENCY;
    if (!request.palette.empty()) {
        std::copy_n(request.palette.begin(), std::min(request.palette.size(), palette.size()),
                    palette.begin());
        return NO_TRANSPARENCY;
    }
    // Comes before the search for a spare colour, so a one-plane picture keeps pen 0's own colour
    // as the key.
    if (picture.depth == 1 &&
        (request.pen_one_colour != NO_TRANSPARENCY || request.find_key_colour)) {
        palette[1] = request.pen_one_colour;
        return palette[0];
    }
    // If pens 0 and 5 are both black and pen 0 is the transparent one, pen 0 becomes 0xA8A8A8
    // while pen 5 stays black and does not match the key.
    if (picture.transparent_pen && request.find_key_colour)
        return palette[*picture.transparent_pen] = spare_colour(palette);
    return NO_TRANSPARENCY;
}

// Goes by pen number, so a replaced palette makes no difference. Without a transparent pen the
// comparison with the empty optional is false, and every pixel gets 255.
std::shared_ptr<vqAlpha> alpha_from_pens(const vqDecodedPicture& picture) {
    std::shared_ptr<vqAlpha> alpha = gfx_chunky_new(picture.size);
    std::ranges::transform(picture.pens, alpha->view().data,
                           [&](uint8_t pen) { return pen == picture.transparent_pen ? 0 : 255; });
    return alpha;
}

vqLoadedPicture finish_loading(vqDecodedPicture picture, const vqPictureRequest& request) {
    vqLoadedPicture loaded;
    loaded.key_colour = adjust_palette(picture, request);
    if (picture.has_pens()) {
        loaded.image = {codec_picture_pixels(picture), picture.size};
        loaded.palette.assign(picture.palette.begin(), picture.palette.end());
    } else {
        loaded.image = {std::move(picture.pixels), picture.size};
    }
    if (request.load_alpha)
        loaded.alpha =
            picture.has_pens() ? alpha_from_pens(picture) : gfx_alpha_from_argb(loaded.image);
    return loaded;
}

} // namespace

vqResult<vqLoadedPicture> dt_load_picture(std::string_view file_name,
                                          const vqPictureRequest& request) {
    return finish_loading(VQ_TRY(codec_load_picture(file_name)), request);
}

vqResult<vqLoadedPicture> dt_load_picture_from_memory(std::span<const uint8_t> bytes,
                                                      const vqPictureRequest& request) {
    return finish_loading(VQ_TRY(codec_decode_picture(bytes)), request);
}
