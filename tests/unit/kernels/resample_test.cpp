/*
 * Checks scaling and affine transforms of pixels, masks and alpha. Scaling is compared with a
 * model in 16.16 fixed point, which scaled_smoothly() extends to interpolated values. Transforms
 * are checked where the answer is exact, as for mirrors and quarter turns, then for the pixels
 * they cover, for hidden neighbours and for matrices without a sensible meaning.
 */
#include "kernels/resample.h"

#include <cmath>

#include "fixtures.h"

namespace {

// Interpolates what `value(point)` gives at a 16.16 position.
template <typename Value>
int scaled_smoothly(int64_t x, int64_t y, Value value) {
    const auto lerp = [](int a, int b, int64_t at) {
        // The shift rounds down for falling values too: halfway from 10 to 5 is 10 - 3 = 7. Rows
        // are interpolated before columns, and the other order could round differently.
        return a + ((b - a) * int(at & 0xFFFF) >> 16);
    };
    // Right and bottom are rounded up, so a whole position names the same pixel twice and nothing
    // past the last column or row is read.
    const int left = x >> 16, top = y >> 16, right = (x + 0xFFFF) >> 16,
              bottom = (y + 0xFFFF) >> 16;
    return lerp(lerp(value({left, top}), value({right, top}), x),
                lerp(value({left, bottom}), value({right, bottom}), x), y);
}

void expect_scaling(vqPixelFormat format, vqRect region, vqSize size, bool smooth) {
    Picture source(1, format), actual(2, format, size), expected = actual;
    pix_scale_image({source.pixels(), {}, source.alpha()}, region,
                    {actual.pixels(), {}, actual.alpha()}, smooth);
    // The mask is scaled in a call of its own, so that pixels and alpha are scaled with no mask
    // present.
    pix_scale_image({{}, source.mask()}, region, {{}, actual.mask()}, smooth);
    for_each_point(size, [&](vqPoint at) {
        // The step is cut to a whole number before it is multiplied: 41 columns to 80 give 33587,
        // not 33587.2. Smooth scaling counts one column less, here a step of exactly 32768, so
        // that the right-hand neighbour stays inside the region.
        const int64_t x = region.x * 65536 + (region.width - smooth) * 65536 / size.width * at.x;
        const int64_t y = region.y * 65536 + (region.height - smooth) * 65536 / size.height * at.y;
        const vqPoint from{int(x >> 16), int(y >> 16)};
        // Masks take the pixel at the rounded-down position even when scaling smoothly, since a
        // bit cannot be mixed.
        expected.mask().set_bit(at, source.mask().bit(from));
        expected.pixels().set_pixel(at, source.pixels().pixel(from));
        *expected.alpha().at(at) = *source.alpha().at(from);
        if (!smooth)
            return;
        *expected.alpha().at(at) =
            scaled_smoothly(x, y, [&](vqPoint p) { return *source.alpha().at(p); });
        expected.pixels().set_rgb(at, colour_from([&](int shift) {
                                      return scaled_smoothly(x, y, [&](vqPoint p) {
                                          return channel_of(source.pixels().rgb(p), shift);
                                      });
                                  }));
    });
    EXPECT_EQ(actual, expected) << "to width " << size.width << (smooth ? ", smoothly" : "");
}

TEST(Scale, StepsInFixedPoint) {
    for (const vqPixelFormat format : SOME_FORMATS) {
        for (const bool smooth : {false, true}) {
            expect_scaling(format, {3, 1, 41, 5}, {80, 16}, smooth);
            expect_scaling(format, {5, 0, 31, 7}, {71, 9}, smooth);
            expect_scaling(format, rect_of(TEST_SIZE), {9, 2}, smooth);
            // The region is the very last pixel of the source, so a read of any right or lower
            // neighbour would leave the picture.
            expect_scaling(format, {82, 6, 1, 1}, {5, 3}, smooth);
        }
    }
}

TEST(Transform, MirrorsAndQuarterTurnsLoseNothing) {
    const vqRect region{5, 1, 70, 5};
    // The quarter turn gets this tiny remainder in place of 0, and still has to copy each pixel
    // exactly.
    const double zero = std::cos(std::acos(0.0)); // not quite
    const struct {
        vqAffine matrix;
        vqSize size;
        vqPoint (*origin)(vqPoint);
    } cases[] = {{{}, {70, 5}, [](vqPoint p) { return p; }},
                 {{-1, 0, 0, 1, 70, 0},
                  {70, 5},
                  [](vqPoint p) {
                      return vqPoint{69 - p.x, p.y};
                  }},
                 {{zero, -1, 1, zero, 0, 70}, {5, 70}, [](vqPoint p) {
                      return vqPoint{69 - p.y, p.x};
                  }}};
    for (const auto& c : cases) {
        for (const bool smooth : {false, true}) {
            const vqPixelFormat format = SOME_FORMATS[&c - cases + smooth];
            Picture source(1, format), plain = cleared_picture(c.size, format), masked = plain;
            pix_transform_image({source.pixels(), {}, source.alpha()}, region,
                                {plain.pixels(), {}, plain.alpha()}, c.matrix, smooth);
            pix_transform_image({{}, source.mask()}, region, {{}, masked.mask()}, c.matrix, smooth);
            for_each_point(c.size, [&](vqPoint at) {
                const vqPoint from = region.origin() + c.origin(at);
                // Smooth transforms must match exactly as well, because pixel centres fall on
                // pixel centres. A failed assertion leaves only the lambda, so the remaining
                // points are still checked.
                ASSERT_EQ(plain.pixels().rgb(at), source.pixels().rgb(from));
                ASSERT_EQ(*plain.alpha().at(at), *source.alpha().at(from));
                ASSERT_EQ(masked.mask().bit(at), source.mask().bit(from));
            });
        }
    }
}

TEST(Transform, CoversTheShapeAndOneColumnMore) {
    Picture source(1), target = cleared_picture({7, 3});
    pix_transform_image({source.pixels()}, {0, 0, 3, 3}, {target.pixels(), target.mask()},
                        {1, 0, 1.25, 1}, false);
    // Row 0 is sheared by 1.25 * 0.5 = 0.625 and spans 0.625 to 3.625. That covers the centres of
    // columns 1 to 3, and column 4 is the extra one, which repeats the last source column.
    EXPECT_EQ(drawing_of(target.mask()), ".####.. ..####. ...####");
    EXPECT_EQ(target.pixels().pixel({0, 0}), 0u);
    EXPECT_EQ(target.pixels().pixel({4, 0}), source.pixels().pixel({2, 0}));
}

TEST(Transform, InterpolatesOnlyVisibleColours) {
    Picture source = cleared_picture({2, 1});
    source.pixels().set_rgb({0, 0}, 0x0A0000);
    source.pixels().set_rgb({1, 0}, 0x6E0002);
    const auto doubled = [&](vqMaskView mask) {
        Picture target = cleared_picture({4, 1});
        pix_transform_image({source.pixels(), mask}, {0, 0, 2, 1}, {target.pixels(), target.mask()},
                            {2, 0, 0, 1}, true);
        std::vector<uint32_t> colours;
        for_each_point(target.size,
                       [&](vqPoint at) { colours.push_back(target.pixels().rgb(at)); });
        return colours;
    };
    // Target centre 1.5 lies at 0.75 in the source, a quarter of the way between the pixel
    // centres: red is 10 + 25 = 35, or 0x23, and blue 0.5 rounds up to 1. The outer pixels lie
    // beyond the centres and take the nearest colour.
    EXPECT_EQ(doubled({}), (std::vector<uint32_t>{0x0A0000, 0x230001, 0x550002, 0x6E0002}));
    source.mask().set_bit({1, 0}, true);
    // A hidden pixel lends no colour: column 1 gets the visible neighbour undiluted instead of
    // 0x230001. Column 0 has no visible neighbour and is not drawn.
    EXPECT_EQ(doubled(source.mask()), (std::vector<uint32_t>{0, 0x6E0002, 0x6E0002, 0x6E0002}));
}

TEST(Transform, SurvivesAnyMatrix) {
    const double odd[] = {0, 1, -1e-310, 1e300, -1e9, NAN, INFINITY};
    // The loops below expect no particular picture, only that all 7 * 7 * 7 * 7 calls return.
    // Their region begins in the source's last column and overhangs it to the right and below.
    Picture source(1), target(2, source.format, {9, 3});
    const vqPictureView view{target.pixels(), target.mask()};
    for (const double a : odd)
        for (const double b : odd)
            for (const double d : odd)
                for (const double shift : odd)
                    pix_transform_image({source.pixels(), source.mask()}, {82, 0, 9, 9}, view,
                                        {a, b, -b, d, shift, 1}, shift != 1);
    const Picture before = target;
    // The determinant is 1 * 4 - 2 * 2 = 0, so the matrix has no inverse and nothing may be drawn.
    pix_transform_image({source.pixels()}, rect_of(TEST_SIZE), view, {1, 2, 2, 4}, false);
    EXPECT_EQ(target, before);
}

} // namespace
