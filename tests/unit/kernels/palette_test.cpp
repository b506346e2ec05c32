#include "kernels/palette.h"

#include "fixtures.h"

namespace {

using Words = std::vector<uint32_t>;
using Pens = std::vector<uint8_t>;

// Two rows.
Words decoded(const Pens& pens, const Words& palette, vqPenMode mode) {
    Words colours(pens.size());
    const int32_t width = pens.size() / 2;
    pix_chunky_to_argb({pens.data(), {width, 2}, width}, palette, mode, colours);
    return colours;
}

TEST(Pens, AreLookedUpOrModifyTheColourHeldInTheirRow) {
    EXPECT_EQ(decoded({1, 0, 200, 1}, {0xAA123456, 7}, vqPenMode::Palette),
              (Words{7, 0xAA123456, 0, 7}));
    EXPECT_EQ(
        decoded({0x1F, 0x2F, 0x3F, 0xE0, 0x01, 0x12}, {0x123456, 0xFFABCDEF}, vqPenMode::Ham6),
        (Words{0x1133FF, 0xFF33FF, 0xFFFFFF, 0x003355, 0xAACCEE, 0xAACC22}));
    EXPECT_EQ(
        decoded({0x7F, 0x81, 0xC2, 0x01, 0xC0, 0x00}, {0x010203, 0xFFABCDEF}, vqPenMode::Ham8),
        (Words{0x0102FF, 0x0502FF, 0x050AFF, 0xFFABCDEF, 0xAB01EF, 0x010203}));
}

vqQuantized quantized(const Words& colours, vqQuantizeOptions options, int32_t height = 1) {
    const int32_t width = colours.size() / height;
    return pix_quantize_colors(pix_argb_view(colours.data(), {width, height}), options);
}

TEST(Quantiser, KeepsTheKeyAndTheSpareEntryLast) {
    const struct {
        Words colours;
        vqQuantizeOptions options;
        Words palette;
        Pens indexes;
    } cases[] = {
        {{0xFFFF0000, 0xFF0000}, {}, {0xFC0204}, {0, 0}},
        {{0xFF0000}, {.colours = 0, .reserve = true}, {0xFC0204, 0}, {0}},
        {{0x123456, 0x123456}, {.key = 0x123456}, {0xFFFFFF, 0x123456}, {1, 1}},
        {{0x000001, 0, 0x000001}, {.key = 0, .dither = true}, {0x040204, 0}, {0, 1, 0}},
        // Green is the longest side, so black and blue share a box, weighted 1 to 2.
        {{0, 0x0000F0, 0x0000F0, 0x00F000}, {.colours = 2}, {0x0402A4, 0x04F204}, {0, 0, 0, 1}},
        // The third entry goes to the larger box (blue), not to the fuller one (green).
        {{0, 0x0000F0, 0x00F000, 0x00F400, 0x00F800},
         {.colours = 3},
         {0x040204, 0x04F604, 0x0402F4},
         {0, 2, 1, 1, 1}}};
    for (const auto& c : cases) {
        const vqQuantized result = quantized(c.colours, c.options);
        EXPECT_EQ(result.palette, c.palette) << &c - cases;
        EXPECT_EQ(result.indexes, c.indexes) << &c - cases;
    }
}

TEST(Quantiser, NeverPasses256Entries) {
    Picture noise(1);
    EXPECT_EQ(pix_quantize_colors(noise.pixels(), {.colours = 300}).palette.size(), 256u);
    const vqQuantized keyed = pix_quantize_colors(noise.pixels(), {300, noise.pixels().rgb({})});
    EXPECT_EQ(keyed.palette.size(), 256u);
    EXPECT_EQ(keyed.indexes[0], 255);
}

TEST(Quantiser, DitheringKeepsTheMeanOfAnArea) {
    // Greys of 100 and 140 make the palette; the band of 116 between them has to be mixed.
    Words colours(64 * 90, 0x646464);
    std::fill(colours.begin() + 64 * 40, colours.end(), 0x747474);
    std::fill(colours.begin() + 64 * 50, colours.end(), 0x8C8C8C);
    for (const bool dither : {false, true}) {
        const vqQuantized result = quantized(colours, {.colours = 2, .dither = dither}, 90);
        double red = 0;
        for (int i = 64 * 42; i < 64 * 50; ++i)
            red += channel_of(result.palette[result.indexes[i]], 16) / (64.0 * 8);
        EXPECT_NEAR(red, dither ? 116 : (4 * 100 + 116) / 5, dither ? 2 : 0.01);
    }
}

} // namespace
