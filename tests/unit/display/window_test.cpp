/*
 * Checks the outlines that turn a mask or a list of regions into rectangles, and the cache that
 * holds pictures by name.
 */
#include <gtest/gtest.h>

#include "display/bitmap/bitmap.h"
#include "display/graphics/pixel_cache.h"
#include "display/window/outline.h"

namespace {

using Rects = std::vector<vqRect>;

TEST(Outline, JoinsOnlyEqualRunsOfAdjoiningRows) {
    const std::string rows[] = {"##..#", "##..#", "###..", ".....", "###.."};
    vqMask mask({5, 5});
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x)
            mask.view().set_bit({x, y}, rows[y][x] == '#');
    // Row 2 has a longer run than row 1, so it starts a new rectangle. Row 4 repeats the run of
    // row 2, but the blank row between them keeps the two apart.
    EXPECT_EQ(outline_of_mask(mask.view()),
              (Rects{{0, 0, 2, 2}, {4, 0, 1, 2}, {0, 2, 3, 1}, {0, 4, 3, 1}}));
}

TEST(Outline, ScalesRegionsAndBringsThemInside) {
    const vqSize window = {320, 200};
    const Rects outside = {{300, 190, 50, 50}, {400, 0, 10, 10}, {1, 1, INT32_MAX, INT32_MAX}};
    // A region wholly to the right of the window is not dropped: it becomes one column at 319.
    EXPECT_EQ(outline_of_regions(outside, {}, window, 1, 1),
              (Rects{{300, 190, 20, 10}, {319, 0, 1, 10}, {1, 1, 319, 199}}));
    // The last pixel is scaled, not the far edge: 19 * 1.5 is cut to 28, and 28 - 15 + 1 = 14.
    EXPECT_EQ(outline_of_regions(Rects{{10, 10, 10, 10}}, {}, window, 1.5, 2),
              (Rects{{15, 20, 14, 19}}));
    EXPECT_EQ(outline_of_regions({}, {0, 0, 320, 15}, window, 2, 2), (Rects{{0, 0, 320, 15}}));
}

TEST(PixelCache, GivesCopiesOfTheFirstPictureOfAName) {
    const vqAlpha alpha({1, 1}, 7);
    pixcache_store("Plain", {{1, 1}, {1}}, nullptr);
    // Names ignore case, so this second store finds the name taken and changes nothing: the pixel
    // stays 1 and there is still no alpha.
    pixcache_store("plain", {{1, 1}, {2}}, &alpha);
    pixcache_store("clear", {{1, 1}, {3}}, &alpha);
    EXPECT_EQ(pixcache_lookup("PLAIN", false)->image.pixels[0], 1u);
    EXPECT_EQ(pixcache_lookup("plain", true).error(), ERR_PICTURE_CACHE);
    EXPECT_EQ(pixcache_lookup("clear", false)->alpha, nullptr);
    *pixcache_lookup("clear", true)->alpha->view().data = 0;
    EXPECT_EQ(*pixcache_lookup("clear", true)->alpha->view().data, 7);
    pixcache_free_all();
    EXPECT_EQ(pixcache_lookup("clear", false).error(), ERR_PICTURE_CACHE);
}

} // namespace
