/*
 * Turns rows of pens into true colour, one pixel at a time from left to right. Each pixel's colour
 * is handed on to the next, because a hold-and-modify pen may change one channel of its left
 * neighbour and keep the other two. Rows are independent, as the held colour is set anew at the
 * start of each.
 */
#include "kernels/palette.h"

#include <algorithm>
#include <array>

namespace {

using Palette = std::array<uint32_t, 256>;

// The channel that each control code of a hold-and-modify pen changes. Code 0 looks the pen up.
constexpr int MODIFIED_SHIFT[4] = {0, 0, 16, 8};

uint32_t next_ham6(uint32_t held, uint8_t pen, const Palette& palette) {
    const uint32_t data = pen & 15, control = pen >> 4 & 3;
    // Keeps the high digit of each channel and doubles it, so 0xA7 becomes 0xAA.
    if (control == 0)
        return (palette[data] & 0xF0F0F0) / 16 * 17;
    const int shift = MODIFIED_SHIFT[control];
    return (held & ~(0xFFu << shift)) | data * 17 << shift;
}

// The two lowest bits of the changed channel are held too.
uint32_t next_ham8(uint32_t held, uint8_t pen, const Palette& palette) {
    const uint32_t data = pen & 63, control = pen >> 6;
    if (control == 0)
        return palette[data];
    const int shift = MODIFIED_SHIFT[control];
    // With 0x112233 held, pen 0xC5 has control 3 and data 5: green becomes 0x14 plus the held low
    // bits 2, which gives 0x111633.
    return (held & RGB_BITS & ~(0xFCu << shift)) | data << 2 << shift;
}

uint32_t next_colour(vqPenMode mode, uint32_t held, uint8_t pen, const Palette& palette) {
    switch (mode) {
    case vqPenMode::Ham6:
        return next_ham6(held, pen, palette);
    case vqPenMode::Ham8:
        return next_ham8(held, pen, palette);
    default:
        return palette[pen];
    }
}

} // namespace

void pix_chunky_to_argb(vqConstAlphaView pens, std::span<const uint32_t> palette, vqPenMode mode,
                        std::span<uint32_t> argb) {
    if (pens.size.empty())
        return;
    Palette colours{};
    // A full table of 256 lets any pen byte index it unchecked; entries beyond that are dropped.
    std::copy_n(palette.begin(), std::min(palette.size(), colours.size()), colours.begin());
    const size_t width = pens.size.width;
    // Stops before a row for which `argb` has no room, so no row is written in part.
    for (int32_t y = 0; y < pens.size.height && argb.size() >= width; ++y) {
        const uint8_t* row = pens.row(y);
        uint32_t colour = next_colour(mode, 0, 0, colours);
        for (size_t x = 0; x < width; ++x)
            argb[x] = colour = next_colour(mode, colour, row[x], colours);
        argb = argb.subspan(width);
    }
}
