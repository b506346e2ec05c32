/*
 * Checks the decoding of pens against fixed tables, and the quantiser against fixed palettes and a
 * slow model of its mapping. The helpers decoded() and quantized() wrap the kernels so that a case
 * is only a list of words. The model, mapped(), walks the picture row by row, asks nearest_entry()
 * for each pixel and hands the error on. It takes the palette from the kernel's own result, so it
 * judges the mapping and not the choice of palette.
 */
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
    // A looked-up entry keeps its top byte, and pen 200, past the end of the two entries, gives 0.
    EXPECT_EQ(decoded({1, 0, 200, 1}, {0xAA123456, 7}, vqPenMode::Palette),
              (Words{7, 0xAA123456, 0, 7}));
    // Bits 4 and 5 choose what happens and the low four bits are the value, doubled into a byte:
    // 0x1F sets blue to 0xFF, and the held 0x123456 becomes 0x1133FF. Each row starts again from
    // entry 0, so 0xE0, whose two top bits are ignored, clears red and gives 0x003355.
    EXPECT_EQ(
        decoded({0x1F, 0x2F, 0x3F, 0xE0, 0x01, 0x12}, {0x123456, 0xFFABCDEF}, vqPenMode::Ham6),
        (Words{0x1133FF, 0xFF33FF, 0xFFFFFF, 0x003355, 0xAACCEE, 0xAACC22}));
    // Here the two top bits choose and the other six replace the top of a channel, whose two low
    // bits stay: 0x81 turns red 0x01 into 1 * 4 + 1 = 0x05. A modified colour loses the top byte
    // that a looked-up one keeps.
    EXPECT_EQ(
        decoded({0x7F, 0x81, 0xC2, 0x01, 0xC0, 0x00}, {0x010203, 0xFFABCDEF}, vqPenMode::Ham8),
        (Words{0x0102FF, 0x0502FF, 0x050AFF, 0xFFABCDEF, 0xAB01EF, 0x010203}));
}

vqQuantized quantized(const Words& colours, vqQuantizeOptions options, int32_t height = 1) {
    const int32_t width = colours.size() / height;
    return pix_quantize_colors(pix_argb_view(colours.data(), {width, height}), options);
}

TEST(Quantiser, KeepsTheKeyAndTheSpareEntryLast) {
    // Palette entries are means of cell centres, so pure red becomes 0xFC0204. In the fifth case
    // the shared box has blue (4 + 2 * 244) / 3 = 164, or 0xA4. Asking for no colours still gives
    // one, and a picture of nothing but the key gets white before the key.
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
    // The key is the colour of the first pixel, so that pixel must get the last index, 255, even
    // though 300 colours were asked for.
    const vqQuantized keyed = pix_quantize_colors(noise.pixels(), {300, noise.pixels().rgb({})});
    EXPECT_EQ(keyed.palette.size(), 256u);
    EXPECT_EQ(keyed.indexes[0], 255);
}

// The entry nearest to the centre of the colour's 5-6-5 cell, red counting twice and green three
// times as much as blue; the first of equals.
uint8_t nearest_entry(const Words& palette, int red, int green, int blue) {
    const int centre[] = {red / 8 * 8 + 4, green / 4 * 4 + 2, blue / 8 * 8 + 4},
              weight[] = {2, 3, 1};
    int best = INT32_MAX, index = 0;
    for (size_t i = 0; i < palette.size(); ++i) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            // The weight is applied before squaring, so a green difference of 4 counts as much as
            // a red one of 6: both add 144.
            const int difference = (channel_of(palette[i], 16 - 8 * c) - centre[c]) * weight[c];
            distance += difference * difference;
        }
        // Strictly less, or the last of equal entries would win instead of the first.
        if (distance < best)
            best = distance, index = i;
    }
    return index;
}

// With dithering, Floyd-Steinberg from left to right in every row, in sixteenths, with large errors
// damped.
Pens mapped(vqConstPixelView source, const Words& palette, std::optional<uint32_t> key,
            bool dither) {
    const auto damped = [](int error) {
        // Sizes below 16 pass whole, 40 becomes 8 + 20 = 28, and from 48 on the result stays at
        // 32. The pieces meet without a jump: 47 gives 31.
        const int size = std::abs(error), kept = size < 16 ? size : size < 48 ? 8 + size / 2 : 32;
        return error < 0 ? -kept : kept;
    };
    const int32_t width = source.size.width;
    // The key's entry is left out of the search, so no other pixel can be given it; its index is
    // then the size of this shorter list.
    const Words colours(palette.begin(), palette.end() - (key ? 1 : 0));
    std::vector<std::array<int, 3>> below(width + 2); // entry x + 1 for column x
    Pens indexes;
    for (int32_t y = 0; y < source.size.height; ++y) {
        // Errors owed to the next pixel, and to the row below under its left neighbour and itself.
        std::array<int, 3> right{}, below_left{}, below_here{};
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t colour = source.rgb({x, y});
            if (colour == key) {
                indexes.push_back(colours.size());
                // The errors in hand wait for the next pixel that is not the key. The entry must
                // still be cleared, since it holds what the row above left and the next row would
                // otherwise use that a second time.
                below[x] = {};
                continue;
            }
            int wanted[3];
            for (int c = 0; c < 3; ++c) {
                // Adding 8 rounds the sixteenths to the nearest whole: 70 gives 78 >> 4 = 4, and
                // -70 gives -62 >> 4 = -4.
                const int error = damped((right[c] + below[x + 1][c] + 8) >> 4);
                wanted[c] =
                    std::clamp(channel_of(colour, 16 - 8 * c) + (dither ? error : 0), 0, 255);
            }
            indexes.push_back(nearest_entry(colours, wanted[0], wanted[1], wanted[2]));
            for (int c = 0; c < 3; ++c) {
                // The error is measured from the clamped colour itself, although the entry was
                // chosen by the centre of its cell.
                const int error = wanted[c] - channel_of(colours[indexes.back()], 16 - 8 * c);
                // Entry x belongs to column x - 1, which was read one pixel ago, so one row of
                // storage is enough. The shares 7, 3, 5 and 1 add up to 16; at column 0 the 3 goes
                // to entry 0, which is never read.
                below[x][c] = below_left[c] + 3 * error;
                below_left[c] = below_here[c] + 5 * error;
                below_here[c] = error;
                right[c] = 7 * error;
            }
        }
        // The last column has no right neighbour to add its 3, so its sum is stored here; what is
        // owed beyond the edge is dropped.
        below[width] = below_left;
    }
    return indexes;
}

TEST(Quantiser, MapsEachPixelByItsCellAndCarriesTheErrorOn) {
    for (const vqPixelFormat format : SOME_FORMATS) {
        Picture noise(1, format);
        // Taken from the picture, so that at least one pixel has the key colour.
        const uint32_t key = noise.pixels().rgb({5, 2});
        for (const int32_t colours : {2, 5, 40}) {
            for (const auto with_key : {std::optional<uint32_t>(), std::optional(key)}) {
                for (const bool dither : {false, true}) {
                    const vqQuantized result =
                        pix_quantize_colors(noise.pixels(), {colours, with_key, false, dither});
                    EXPECT_EQ(result.indexes,
                              mapped(noise.pixels(), result.palette, with_key, dither))
                        << colours << " colours, format " << static_cast<int>(format);
                }
            }
        }
    }
}

TEST(Quantiser, DitheringKeepsTheMeanOfAnArea) {
    // Greys of 100 and 140 make the palette; the band of 116 between them has to be mixed.
    Words colours(64 * 90, 0x646464);
    // Each fill runs to the end and the next overwrites its tail, so their order matters: 40 rows
    // of 100, 10 of 116 and 40 of 140.
    std::fill(colours.begin() + 64 * 40, colours.end(), 0x747474);
    std::fill(colours.begin() + 64 * 50, colours.end(), 0x8C8C8C);
    for (const bool dither : {false, true}) {
        const vqQuantized result = quantized(colours, {.colours = 2, .dither = dither}, 90);
        double red = 0;
        // Only the last eight rows of the band are averaged; the first two give the error time to
        // build up.
        for (int i = 64 * 42; i < 64 * 50; ++i)
            red += channel_of(result.palette[result.indexes[i]], 16) / (64.0 * 8);
        // Undithered, the whole band gets the entry it shares with the 100s, 516 / 5 = 103. All
        // three greys are centres of their red cells, so no rounding to cells blurs the figures.
        EXPECT_NEAR(red, dither ? 116 : (4 * 100 + 116) / 5, dither ? 2 : 0.01);
    }
}

} // namespace
