/*
 * Checks the drawing of coverage shapes, thick lines and smooth lines through a drawing context.
 * The first test runs each combination of five options against a per-pixel model of colour, mask
 * and alpha. The line tests use tiny targets with only a mask or only an alpha plane, and compare
 * them with results written out by hand.
 */
#include "kernels/plot.h"

#include "fixtures.h"

namespace {

TEST(Plot, CoverageMeetsClipTextureMaskAndAlpha) {
    enum { HARD = 1, TEXTURE = 2, ALPHA = 4, CLIP = 8, FADED = 16 };
    const vqRect clip{7, 1, 60, 4};
    const vqPoint corner{-3, 1};
    for (int options = 0; options < 32; ++options) {
        // With 5 formats, 7 mask modes and 32 runs, no pair of format and mode comes up twice.
        const vqPixelFormat format = SOME_FORMATS[options % 5];
        // One noise picture serves three ends: its alpha is the coverage, its pixels the texture
        // and its mask the clip mask.
        Picture shape(1, format), actual(2, format), expected = actual;
        vqDrawContext context{{actual.pixels(), actual.mask()}, 0x985420};
        context.level = options & FADED ? 128 : 255;
        context.mask_mode = vqMaskMode(options % 7);
        if (options & TEXTURE)
            context.texture = shape.pixels();
        if (options & ALPHA)
            context.target.alpha = actual.alpha();
        if (options & CLIP) {
            context.clip = clip;
            context.clip_mask = shape.mask();
        }
        pix_plot_mask(context, shape.alpha(), corner, options & HARD);

        for_each_move({{}, corner, TEST_SIZE}, [&](vqPoint from, vqPoint to) {
            const int covered = *shape.alpha().at(from);
            if (covered == 0 ||
                (options & CLIP && !(clip.contains(to) && shape.mask().bit(to - clip.origin()))))
                return;
            // Coverage 200 at level 128 gives 200 * 128 / 255 = 100. A hard edge counts any
            // coverage but 0 as 255.
            const int level = (options & HARD ? 255 : covered) * context.level / 255;
            const vqPixelView pixels = expected.pixels();
            // The texture is read at the target's position, not the shape's, while the clip mask
            // starts at the clip's corner.
            const uint32_t colour = options & TEXTURE ? shape.pixels().rgb(to) : context.colour;
            // With an alpha plane the colour is stored unmixed and the level goes to the plane.
            // Level 255 has to skip the blend, which shifts by 8 and would turn 0 into 254 instead
            // of 255.
            if (level != 255 && !(options & ALPHA))
                pixels.set_rgb(to, blended(pixels.rgb(to), colour, level));
            else if (options & TEXTURE)
                pixels.set_pixel(to, shape.pixels().pixel(to));
            else
                pixels.set_rgb(to, colour);
            const bool old = expected.mask().bit(to);
            const bool by_mode[] = {true, false, true, !old, old, true, old};
            expected.mask().set_bit(to, by_mode[context.mask_mode]);
            if (options & ALPHA)
                *expected.alpha().at(to) = level;
        });
        EXPECT_EQ(actual, expected) << "options " << options;
    }
}

TEST(Plot, ThickLines) {
    // Thickness 0 draws like 1, an even thickness puts its extra column on the right, and a line
    // without length is one pixel however thick. The last two cases would overflow 32-bit
    // differences.
    const struct {
        vqPoint from, to;
        int32_t thickness;
        const char* expected;
    } cases[] = {{{0, 0}, {4, 2}, 1, "#.... .##.. ...## ....."},
                 {{4, 0}, {0, 2}, 0, "...## .##.. #.... ....."},
                 {{1, 3}, {0, 0}, 1, "#.... #.... .#... .#..."},
                 {{1, 1}, {3, 1}, 3, ".###. .###. .###. ....."},
                 {{2, 0}, {2, 2}, 2, ".##.. .##.. .##.. ....."},
                 {{0, 0}, {4, 4}, 4, "###.. ####. ##### .####"},
                 {{2, 2}, {2, 2}, 9, "..... ..... ..#.. ....."},
                 {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, 1, "#.... .#... ..#.. ...#."},
                 {{1, INT32_MAX}, {1, 2}, INT32_MAX, "..... ..... ##### #####"}};
    for (const auto& c : cases) {
        Picture picture = cleared_picture({5, 4});
        pix_thick_line({.target = {{}, picture.mask()}, .thickness = c.thickness}, c.from, c.to);
        EXPECT_EQ(drawing_of(picture.mask()), c.expected) << &c - cases;
    }
}

TEST(Plot, SmoothLinesShareEachStepBetweenTwoPixels) {
    // In the first line, column 2 is a quarter of the way from row 1 to row 0, so level 255 is
    // split into 192 and 63. A share of 0 is still written over the 9, as the level line shows in
    // its bottom row; a single point writes no second pixel.
    const struct {
        vqPoint from, to;
        uint8_t level;
        std::vector<uint8_t> alpha; // 9 where nothing is plotted
    } cases[] = {{{3, 1}, {-1, 0}, 255, {191, 127, 63, 64, 128, 192, 9, 9, 9}},
                 {{0, 0}, {1, 2}, 128, {128, 0, 9, 63, 64, 9, 9, 128, 0}},
                 {{1, 1}, {1, 1}, 77, {9, 9, 9, 9, 77, 9, 9, 9, 9}},
                 {{INT32_MIN, 1}, {INT32_MAX, 1}, 255, {9, 9, 9, 255, 255, 255, 0, 0, 0}}};
    for (const auto& c : cases) {
        std::vector<uint8_t> alpha(9, 9);
        pix_line({.target = {{}, {}, {alpha.data(), {3, 3}, 3}}, .level = c.level}, c.from, c.to);
        EXPECT_EQ(alpha, c.alpha) << &c - cases;
    }
}

} // namespace
