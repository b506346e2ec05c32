/*
 * Checks the kernels that combine, fill, clip and draw one-bit masks and byte-wide alpha planes.
 * Most tests state the result for one pixel and let a loop from the fixtures apply it to a copy of
 * the target. Whole pictures are then compared, so a write outside the area, into the padding or
 * into another plane fails too. The polygons are compared with drawings instead.
 */
#include "kernels/planes.h"

#include "fixtures.h"

namespace {

TEST(Planes, MaskModes) {
    // The new bit for (old, drawn) = 00, 01, 10, 11; a fill has only the second and the fourth.
    const struct {
        int mode;
        const char *from_mask, *from_alpha, *fill;
    } cases[] = {{MASKVISIBLE, "0111", "0101", "11"},
                 {MASKINVISIBLE, "0010", "1010", "00"},
                 {MASKVANILLACOPY, "0101", "0101", "11"},
                 {MASKXOR, "0110", "0110", "10"},
                 {MASKAND, "0001", "0001", "01"},
                 {MASKOR, "0111", "0111", "11"},
                 {7, "0011", "0011", "00"}};
    // An unlisted mode, 7 here, leaves the target alone when planes are combined but clears it
    // when a rectangle is filled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto mode = vqMaskMode(c.mode);
        const auto set = [](const char* table, Picture& t, vqPoint to, bool drawn) {
            // The old bit picks the half of the table and the drawn bit the place in it: old 1 and
            // drawn 0 read character 2, which is '1' for MASKINVISIBLE from a mask, so the bit
            // stays.
            t.mask().set_bit(to, table[2 * t.mask().bit(to) + drawn] == '1');
        };
        expect_rule(
            [=](auto& s, auto& t, auto a) { pix_combine_masks(s.mask(), t.mask(), a, mode); },
            [&](auto& s, auto from, auto& t, auto to) {
                set(c.from_mask, t, to, s.mask().bit(from));
            });
        // Only an alpha of exactly 255 counts as drawn; 254 is treated like 0.
        expect_rule(
            [=](auto& s, auto& t, auto a) { pix_alpha_to_mask(s.alpha(), t.mask(), a, mode); },
            [&](auto& s, auto from, auto& t, auto to) {
                set(c.from_alpha, t, to, *s.alpha().at(from) == 255);
            });

        // Wide, and no wider than 32 pixels: one bit, across two, three and five bytes, a whole
        // aligned group.
        for (const vqRect rect : {vqRect{5, -1, 70, 4}, vqRect{3, 0, 1, 5}, vqRect{7, 0, 2, 4},
                                  vqRect{4, 1, 14, 3}, vqRect{6, 1, 27, 3}, vqRect{8, 0, 32, 2}}) {
            Picture actual(3), expected = actual;
            pix_mask_fill(actual.mask(), rect, mode);
            // Visiting only points of the picture clips the expectation: the rectangle that starts
            // at row -1 with height 4 changes rows 0 to 2.
            for_each_point(TEST_SIZE, [&](vqPoint at) {
                if (rect.contains(at))
                    expected.mask().set_bit(at, c.fill[expected.mask().bit(at)] == '1');
            });
            EXPECT_EQ(actual, expected);
        }
    }
}

TEST(Planes, CombinationModes) {
    for (int mode = 0; mode <= 8; ++mode) {
        SCOPED_TRACE(mode);
        expect_rule(
            [=](auto& s, auto& t, auto area) {
                pix_combine_planes(s.alpha(), t.alpha(), area, vqPlaneMode(mode), 77);
            },
            [=](auto& source, auto from, auto& target, auto to) {
                // Both bytes are read before the write, because modes 5 and 7 depend on the old
                // target. Mode 4 scales by the value passed in: a source of 128 gives 128 * 77 /
                // 255 = 38.
                const int s = *source.alpha().at(from), d = *target.alpha().at(to);
                const int results[] = {s,  s,         255 - s, 255, s * 77 / 255, d ? 255 - s : 0,
                                       77, d ? s : 0, s};
                // A source of 0 leaves the target untouched in modes 1 to 6, while 0, 7 and 8
                // store the zero.
                if (s != 0 || mode == 0 || mode >= 7)
                    *target.alpha().at(to) = results[mode];
            });
    }
    expect_rule(
        [](auto& s, auto& t, auto area) { pix_mask_to_plane(s.mask(), t.alpha(), area, 9); },
        [](auto& s, auto from, auto& t, auto to) {
            if (s.mask().bit(from))
                *t.alpha().at(to) = 9;
        });
}

TEST(Planes, MayBeTheirOwnSource) {
    Picture source(1), apart = source, itself = source;
    const vqBlitArea area{{}, {3, 1}, TEST_SIZE};
    // The same two steps run once between separate pictures and once within one. The area moves
    // everything by (3, 1), so a plain forward loop within one picture would write (3, 1) and
    // later read it again as the source of (6, 2).
    for (const auto& [from, to] : {std::pair{&source, &apart}, {&itself, &itself}}) {
        pix_combine_masks(from->mask(), to->mask(), area, MASKXOR);
        pix_combine_planes(from->alpha(), to->alpha(), area, vqPlaneMode::Stencil);
    }
    EXPECT_EQ(itself, apart);

    uint8_t bytes[] = {255, 128, 1};
    const vqAlphaView plane{bytes, {3, 1}, 3};
    // Scaling divides by 255 and rounds down: 255, 128 and 1 become 128, 64 and 0, which are then
    // inverted.
    pix_scale_alpha(plane, plane, 128);
    pix_invert_bytes(plane);
    EXPECT_EQ(std::vector(bytes, bytes + 3), (std::vector<uint8_t>{255 - 128, 255 - 64, 255}));
}

TEST(Planes, AClipShapeClearsWhatItDoesNotCover) {
    Picture source(1), shape(2, vqPixelFormat::Bgra32, {50, 3});
    const vqPoint origin{11, 3};
    const vqBlitArea area{{3, 1}, {9, 2}, {71, 5}};
    for (const bool masked : {false, true}) {
        Picture actual(3), expected = actual;
        // A default view as the source mask stands for a mask with every bit set.
        pix_merge_clip_shape(shape.mask(), origin, masked ? source.mask() : vqMaskView(),
                             actual.mask(), area);
        pix_merge_clip_shape(shape.mask(), origin, source.alpha(), actual.alpha(), area);
        for_each_move(area, [&](vqPoint from, vqPoint to) {
            // The shape is placed in target coordinates, but the result is stored at the source
            // position: the pixel at (5, 2) goes to (11, 3) and so is decided by the shape's bit
            // (0, 0). Target rows 2 and 6 lie outside the shape's three rows and are cleared.
            const bool inside =
                rect_at(origin, shape.size).contains(to) && shape.mask().bit(to - origin);
            expected.mask().set_bit(from, inside && (!masked || source.mask().bit(from)));
            *expected.alpha().at(from) = inside ? *source.alpha().at(from) : 0;
        });
        EXPECT_EQ(actual, expected);
    }
}

TEST(Planes, Polygons) {
    // Outlines close by themselves and their edges are filled, so corners 0 and 3 give four
    // columns. Fewer than three corners draw nothing, and corners at the ends of the integer range
    // must not overflow.
    const std::pair<std::vector<vqPoint>, const char*> cases[] = {
        {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, "####. ####. ####. ####."},
        {{{0, 0}, {4, 3}, {0, 3}}, "#.... ##... ####. #####"},
        {{{0, 0}, {2, 2}, {4, 0}, {4, 3}, {0, 3}}, "#...# ##.## ##### #####"},
        {{{0, 1}, {4, 1}}, "..... ..... ..... ....."},
        {{}, "..... ..... ..... ....."},
        {{{INT32_MIN, INT32_MIN}, {1, INT32_MIN}, {1, INT32_MAX}, {INT32_MIN, INT32_MAX}},
         "##... ##... ##... ##..."}};
    for (const auto& [corners, expected] : cases) {
        Picture picture = cleared_picture({5, 4});
        pix_fill_polygon_mask(picture.mask(), corners);
        EXPECT_EQ(drawing_of(picture.mask()), expected);
    }
}

} // namespace
