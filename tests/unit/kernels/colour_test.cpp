/*
 * Checks the kernels that work on colours: keying, gray, inversion, replacement, flips, gradients
 * and flood fill. As a rule a kernel changes one copy of a picture while a simple formula works
 * out the expected one from an untouched source, and the two are compared. Flood fills are written
 * as small drawings instead, which are turned into pixels, filled and turned back into text.
 */
#include "kernels/colour.h"

#include <cmath>
#include <numbers>

#include "fixtures.h"

namespace {

// Each colour uses only the top five bits of one channel, so it reads back unchanged from formats
// with five or six bits a channel and can be compared exactly.
constexpr uint32_t P = 0xF80000, Q = 0x00F800, R = 0x0000F8;

TEST(Colour, KeyGrayAndInvert) {
    for (const vqPixelFormat format : SOME_FORMATS) {
        // The bits that an inversion flips: all sixteen of a two-byte pixel, otherwise just those
        // that white sets.
        const uint32_t bits =
            pix_bytes_per_pixel(format) == 2 ? 0xFFFF : gfx_rgb_to_pixel(~0u, format);
        Picture source(1, format);
        for_each_point(TEST_SIZE, [&](vqPoint at) {
            // Plants the key colour wherever alpha is 0, with the bits outside the colour set too,
            // so that a comparison of raw pixels would miss it.
            if (*source.alpha().at(at) == 0)
                source.pixels().set_pixel(at, gfx_rgb_to_pixel(P, format) | ~bits);
        });
        Picture keyed = source, gray = source, inverted = source;
        pix_colorkey_mask(keyed.pixels(), keyed.mask(), P);
        pix_gray(gray.pixels());
        pix_invert(inverted.pixels());

        Picture key_rule = source, gray_rule = source, invert_rule = source;
        for_each_point(TEST_SIZE, [&](vqPoint at) {
            const uint32_t c = source.pixels().rgb(at);
            // The weighted sum is cut to a whole number: P has 248 red, 248 * 0.299 is 74.15, and
            // the gray is 0x4A4A4A.
            const int y =
                channel_of(c, 16) * 0.299 + channel_of(c, 8) * 0.587 + channel_of(c, 0) * 0.114;
            key_rule.mask().set_bit(at, c != P);
            gray_rule.pixels().set_rgb(at, y * 0x010101);
            invert_rule.pixels().set_pixel(at, source.pixels().pixel(at) ^ bits);
        });
        EXPECT_EQ(keyed, key_rule);
        EXPECT_EQ(gray, gray_rule);
        EXPECT_EQ(inverted, invert_rule);
    }
}

TEST(Colour, ReplacementsChainExceptInThreeBytes) {
    for (const vqPixelFormat format : SOME_FORMATS) {
        const auto replaced = [=](std::vector<vqColourPair> pairs) {
            Picture picture(1, format, {1, 1});
            picture.pixels().set_rgb({}, P);
            pix_replace_colors(picture.pixels(), pairs);
            return picture.pixels().rgb({});
        };
        const bool chains = pix_bytes_per_pixel(format) != 3;
        // With chaining, each pair works on the result of the one before, so P becomes Q and then
        // R. In three bytes the pairs are compared with the original colour, so the second pair
        // finds no Q.
        EXPECT_EQ(replaced({{P, Q}, {Q, R}}), chains ? R : Q);
        // With chaining, P is already Q when the second pair looks for it. In three bytes both
        // pairs match the original and the last one wins.
        EXPECT_EQ(replaced({{P, Q}, {P, R}}), chains ? Q : R);
        EXPECT_EQ(replaced({{Q, R}}), P);
    }
}

TEST(Colour, FlipMovesAllThreeParts) {
    for (const vqPixelFormat format : SOME_FORMATS) {
        for (const Axis axis : {Axis::X, Axis::Y}) {
            Picture source(1, format), flipped = source;
            pix_flip({flipped.pixels(), flipped.mask(), flipped.alpha()}, axis);
            for_each_point(TEST_SIZE, [&](vqPoint at) {
                const vqPoint from = axis == Axis::X ? vqPoint{TEST_SIZE.width - 1 - at.x, at.y}
                                                     : vqPoint{at.x, TEST_SIZE.height - 1 - at.y};
                ASSERT_EQ(flipped.pixels().pixel(at), source.pixels().pixel(from));
                ASSERT_EQ(flipped.mask().bit(at), source.mask().bit(from));
                ASSERT_EQ(*flipped.alpha().at(at), *source.alpha().at(from));
            });
        }
    }
}

// The colour at a point of the rectangle, where t runs from 0 for the start colour to h for the
// end colour. At 0 degrees t comes to y, at 90 to h * x / w, and at 180 to h - y, so the gradient
// runs down, to the right and up. Sine and cosine are first cut to whole 255ths, and the kernel
// has to match that rounding.
uint32_t gradient_rule(vqSize size, vqPoint at, int degrees, uint32_t start, uint32_t end) {
    const double angle = degrees * std::numbers::pi / 180;
    const int64_t ks = 255 * std::sin(angle), kc = -255 * std::cos(angle);
    // The remainder of a negative angle is negative, hence the second step: -361 gives -1, then
    // 359.
    const int64_t n = (degrees % 360 + 360) % 360, w = size.width, h = size.height;
    const bool upward = n > 90 && n <= 270;
    const int64_t sign = upward ? -1 : 1, e = n > 180 ? h : 0, v = upward ? h : 0;
    const int64_t signed_h = upward == (n > 180) ? h : -h;
    const int64_t t = (e * ks * w - v * signed_h * kc + sign * signed_h * (at.x * ks - at.y * kc)) /
                      (ks * w - kc * signed_h);
    return colour_from([=](int shift) {
        return channel_of(start, shift) +
               (channel_of(end, shift) - channel_of(start, shift)) * t / h;
    });
}

TEST(Gradient, FollowsItsAngleAtAnySizeAndWhenCutOff) {
    // The second and third rectangles reach far beyond the picture. Colours must follow the
    // position within the whole rectangle, not within the part that is seen.
    for (const vqRect rect :
         {vqRect{2, 1, 61, 5}, {-3700, -2100, 3840, 2160}, {-9, -20000, 40, 30000}}) {
        for (const int degrees : {0, 30, 45, 90, 91, 135, 180, 200, 270, 315, -90, -361, 450}) {
            Picture actual(1, SOME_FORMATS[degrees & 3]), expected = actual;
            pix_gradient(actual.pixels(), rect, 0x10FF80, 0xF00081, degrees);
            for_each_point(TEST_SIZE, [&](vqPoint at) {
                if (rect.contains(at))
                    expected.pixels().set_rgb(at, gradient_rule(rect.size(), at - rect.origin(),
                                                                degrees, 0x10FF80, 0xF00081));
            });
            EXPECT_EQ(actual, expected) << rect.width << " wide, at " << degrees;
        }
    }
    // The visible corner lies 9 columns and 5 rows short of the far end, so blue is just under 255
    // and rounds down to 254. The products in gradient_rule would overflow 64 bits at this size,
    // so the value is given directly.
    Picture far_end(1);
    pix_gradient(far_end.pixels(), {9 - INT32_MAX, 5 - INT32_MAX, INT32_MAX, INT32_MAX}, 0, 0xFF,
                 45);
    EXPECT_EQ(far_end.pixels().rgb({}), 254u);
}

// '#' is the border, 'o' the fill colour, '.' anything else.
std::string flooded(std::string drawing, vqPoint seed, vqPixelFormat format) {
    // A row is five cells and a space, except that the last has no space: 17 characters make (17 +
    // 1) / 6 = 3 rows.
    const vqSize size{5, static_cast<int32_t>(drawing.size() + 1) / 6};
    Picture picture(1, format, size);
    const auto cell = [&](vqPoint at) -> char& { return drawing[at.y * 6 + at.x]; };
    for_each_point(size, [&](vqPoint at) {
        picture.pixels().set_rgb(at, cell(at) == '#' ? P : cell(at) == 'o' ? Q : R);
    });
    pix_flood_fill(picture.pixels(), seed, P, Q);
    for_each_point(size, [&](vqPoint at) {
        const uint32_t colour = picture.pixels().rgb(at);
        cell(at) = colour == P ? '#' : colour == Q ? 'o' : '.';
    });
    return drawing;
}

TEST(FloodFill, StopsAtBordersAndEntersNoRowThroughItsOwnColour) {
    for (const vqPixelFormat format : SOME_FORMATS) {
        EXPECT_EQ(flooded(".#.#. .#.#. ...#.", {0, 0}, format), "o#o#. o#o#. ooo#.");
        // The seed's row is filled although the seed already has the fill colour, but the row
        // below is reached only through an 'o', so the fill stops there and the bottom row stays
        // empty.
        EXPECT_EQ(flooded(".o.#. #o##. ...#.", {1, 0}, format), "ooo#. #o##. ...#.");
        // A seed on the border fills nothing, nor does one outside the picture, as column 5 is in
        // the next line.
        EXPECT_EQ(flooded(".#... .....", {1, 0}, format), ".#... .....");
        EXPECT_EQ(flooded(".#... .....", {5, 0}, format), ".#... .....");
    }
}

TEST(FloodFill, NeedsNoDeepCallStack) {
    // One pixel wide, so every row is entered from the one above; a call for each row would nest
    // 300000 deep.
    Picture corridor = cleared_picture({1, 300000});
    pix_flood_fill(corridor.pixels(), {0, 0}, P, Q);
    EXPECT_EQ(corridor.pixels().rgb({0, 299999}), Q);
}

} // namespace
