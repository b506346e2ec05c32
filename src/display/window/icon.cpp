/*
 * Supplies the program's icon, either drawn in code at the first request and then kept, or read
 * from a picture file. Loading returns the drawn one when the path has icon properties.
 */
#include "display/window/icon.h"

#include <cmath>

#include "media/picture/decode.h"
#include "platform/icon.h"

namespace {

constexpr int32_t ICON_SIDE = 46;

// A white "V" on a violet disc.
vqHostImage draw_icon() {
    constexpr double CENTRE = (ICON_SIDE - 1) / 2.0;
    constexpr uint32_t DISC = 0x5B3FB5;
    constexpr uint32_t LETTER = 0xFFFFFF;
    vqHostImage icon = {{ICON_SIDE, ICON_SIDE}};
    for (int32_t y = 0; y < ICON_SIDE; ++y) {
        for (int32_t x = 0; x < ICON_SIDE; ++x) {
            const double across = std::abs(x - CENTRE);
            const double down = y - CENTRE;
            // The pixel's share of the disc, used as its alpha. At x = 0, y = 22 the distance is
            // about 22.51, which leaves 0.49 of 23; the corners clamp to 0.
            const double coverage = std::clamp(CENTRE + 0.5 - std::hypot(across, down), 0.0, 1.0);
            // `across` has no sign, so one slanted stroke is mirrored into two. Its centre lies
            // 9.4 columns out at down = -10.5, and 0.2 at 12.5.
            const bool in_letter =
                down > -11 && down < 14 && std::abs(across - (13 - down) * 0.4) < 3;
            icon.pixels.push_back(to_word(coverage * 255) << 24 | (in_letter ? LETTER : DISC));
        }
    }
    return icon;
}

} // namespace

const vqHostImage& display_builtin_icon() {
    static const vqHostImage icon = draw_icon();
    return icon;
}

vqResult<vqHostImage> display_load_icon(std::string_view path) {
    if (icon_get_properties(path))
        return display_builtin_icon();
    const vqResult<vqDecodedPicture> picture = codec_load_picture(std::string(path) + ".info");
    if (!picture)
        return ERR_OPEN_ICON;
    vqHostImage icon = {picture->size, codec_picture_pixels(*picture)};
    if (picture->has_pens())
        for (uint32_t& pixel : icon.pixels)
            pixel |= 0xFF000000;
    return icon;
}
