/*
 * Checks the transition effects against slow formulas that name, for each target pixel, the source
 * pixel it shows. The first cases draw with opaque, masked and alpha pictures, which view_of sets
 * up and copy_visible imitates. Water and strudel go through expect_warp, which draws each frame
 * twice, over an old picture and as a layer with alpha, and takes the formula as a function from
 * target point to source point. Square roots and pictures of the wrong size come last.
 */
#include "kernels/effects.h"
#include "kernels/warp.h"

#include <cmath>
#include <numbers>

#include "fixtures.h"

namespace {

enum Transparency { OPAQUE, MASK, ALPHA };

vqPictureView view_of(Picture& picture, Transparency kind) {
    return {picture.pixels(), kind == MASK ? picture.mask() : vqMaskView(),
            kind == ALPHA ? picture.alpha() : vqAlphaView()};
}

// Copies the pixel only where the source is visible, but updates the target's mask or alpha
// everywhere, so a hidden point keeps its old colour. A mask counts as 0 or 1, so a masked source
// must not be paired with an alpha target, which would receive 1 instead of 255.
void copy_visible(vqPictureView source, vqPoint from, vqPictureView target, vqPoint to) {
    const int alpha = source.mask    ? source.mask.bit(from)
                      : source.alpha ? *source.alpha.at(from)
                                     : 255;
    if (alpha != 0)
        target.pixels.set_pixel(to, source.pixels.pixel(from));
    if (target.mask)
        target.mask.set_bit(to, alpha != 0);
    if (target.alpha)
        *target.alpha.at(to) = alpha;
}

TEST(Effects, PixelZoomRepeatsTheCornerOfEachBlock) {
    const std::pair<Transparency, Transparency> kinds[] = {
        {OPAQUE, OPAQUE}, {MASK, MASK}, {ALPHA, ALPHA}, {OPAQUE, MASK}, {OPAQUE, ALPHA}};
    for (const auto& kind : kinds) {
        // With blocks of 5, column 13 shows column 10. The largest block covers the whole picture,
        // which then repeats pixel 0,0, and adding to such a block size could overflow.
        for (const int32_t block : {2, 5, 24, INT32_MAX}) {
            // The reference points into the array, so the subtraction gives the index of the pair,
            // and each pair gets a format of its own.
            Picture source(1, SOME_FORMATS[&kind - kinds]), actual(2, source.format),
                expected = actual;
            pix_tfx_pixelzoom(view_of(source, kind.first), view_of(actual, kind.second), block);
            for_each_point(TEST_SIZE, [&](vqPoint at) {
                copy_visible(view_of(source, kind.first),
                             {at.x / block * block, at.y / block * block},
                             view_of(expected, kind.second), at);
            });
            EXPECT_EQ(actual, expected) << block;
        }
    }
}

TEST(Effects, DissolveSwitchesPixelsBelowTheStep) {
    Picture source(1), thresholds(2);
    for (const int step : {0, 100, 255, 256}) {
        for (const bool hide : {false, true}) {
            Picture actual(3), expected = actual;
            // One of the steps runs without a source mask, in which case every pixel counts as
            // visible.
            const vqMaskView mask = step == 255 ? vqMaskView() : source.mask();
            pix_tfx_dissolve(mask, actual.mask(), thresholds.alpha(), step, hide);
            pix_tfx_dissolve(source.alpha(), actual.alpha(), thresholds.alpha(), step, hide);
            for_each_point(TEST_SIZE, [&](vqPoint at) {
                // Thresholds are bytes, so step 0 is above none of them and step 256 above all; at
                // 255 a threshold of 255 still holds out. Hiding turns the choice around.
                const bool shown = (*thresholds.alpha().at(at) < step) != hide;
                expected.mask().set_bit(at, shown && (!mask || mask.bit(at)));
                *expected.alpha().at(at) = shown ? *source.alpha().at(at) : 0;
            });
            EXPECT_EQ(actual, expected) << step;
        }
    }
}

TEST(Effects, RollCopiesTheLinesThatLieInside) {
    // At position 3, lines -1, 0, 1 and 2 would show lines 6, 7, 5 and 4.
    const int32_t offsets[] = {0, 3, 4, 2, 1};
    for (const Transparency kind : {OPAQUE, MASK, ALPHA}) {
        for (const Axis axis : {Axis::X, Axis::Y}) {
            Picture source(1, SOME_FORMATS[kind + 1], {7, 7}), actual(2, source.format, {7, 7});
            Picture expected = actual;
            const auto roll = [&](int32_t position) {
                const vqRolledLines lines = pix_tfx_roll_lines(
                    view_of(source, kind), view_of(actual, kind), axis, offsets, position);
                return std::pair(lines.count, lines.first);
            };
            // At position 0 no line lies inside. Nothing may be drawn, as the final comparison
            // allows only for the lines of position 3.
            EXPECT_EQ(roll(0), std::pair(0, ROLL_NO_LINE));
            EXPECT_EQ(roll(3), std::pair(2, 1));
            for_each_point({2, 7}, [&](vqPoint at) {
                const auto on = [&](int line) {
                    return axis == Axis::X ? vqPoint{line, at.y} : vqPoint{at.y, line};
                };
                copy_visible(view_of(source, kind), on(5 - at.x), view_of(expected, kind),
                             on(1 + at.x));
            });
            EXPECT_EQ(actual, expected);
        }
    }
}

// Checks a frame that fades over a picture, and one of a layer that comes or goes.
template <typename Draw, typename Origin>
void expect_warp(vqSize size, int fade, Draw draw, Origin origin) {
    const vqPixelFormat format = SOME_FORMATS[fade % 5];
    // Ties the direction to the fade, so even fades show the layer and odd ones hide it.
    const bool hide = fade % 2;
    Picture fresh(1, format, size), old(2, format, size), shown(3, format, size);
    Picture layer = shown, expected = shown, expected_layer = shown;
    draw(vqWarpFrame{fresh.pixels(), old.pixels(), shown.pixels()});
    // Without an old picture, the fade goes into the layer's alpha instead of mixing colours.
    draw(vqWarpFrame{fresh.pixels(), {}, layer.pixels(), fresh.alpha(), layer.alpha(), hide});
    for_each_point(size, [&](vqPoint at) {
        const vqPoint from = origin(at);
        expected.pixels().set_rgb(at,
                                  blended(old.pixels().rgb(from), fresh.pixels().rgb(from), fade));
        // Has to come before the next statement, which replaces the unscaled alpha that it writes.
        // Showing at fade 64 turns an alpha of 200 into 200 * 64 / 255 = 50. The pixel is copied
        // wherever the source alpha is not 0, even if the scaled one is.
        copy_visible(view_of(fresh, ALPHA), from, view_of(expected_layer, ALPHA), at);
        *expected_layer.alpha().at(at) = *fresh.alpha().at(from) * (hide ? 255 - fade : fade) / 255;
    });
    EXPECT_EQ(shown, expected) << size.width << " wide, fade " << fade;
    EXPECT_EQ(layer, expected_layer) << size.width << " wide, fade " << fade;
}

// Rows are drawn in bands and strips, which the widest and tallest sizes cut across, and the bands
// are shared among threads. A strudel of 19 x 37 turns pixels just short of three widths and three
// heights from the origin; one 6 or 300 wide, beyond.
constexpr vqSize WARP_SIZES[] = {{40, 31}, {83, 4}, {1, 1}, {6, 50}, {300, 20}, {19, 37}, {37, 19}};

int distance_from_centre(vqSize size, vqPoint at) {
    const vqPoint away = at - vqPoint{size.width / 2, size.height / 2};
    // The distance is cut to a whole number, as it serves as an index into the waves.
    return std::sqrt(away.x * away.x + away.y * away.y);
}

TEST(Effects, WaterDisplacesByItsWavesAndIsCalmBeyondThem) {
    for (const vqSize size : WARP_SIZES) {
        const vqWater ripple = pix_tfx_water_setup(size, vqWaterPattern::Ripple, 60, 30, 20);
        const vqWater rows = pix_tfx_water_setup(size, vqWaterPattern::Wave, 60, 30, 20);
        for (const int step : {1, 17, 30, 55, 59}) {
            // The shift at a given row or distance from the centre. Each full picture height in
            // the index moves the wave on by one step: in a picture 4 high, index 40 at step 17 is
            // s = 27 and i = 0.
            const auto wave = [=](int index) -> int {
                const int s = step + index / size.height, i = index % size.height;
                // The wave's height climbs by 1 a step to 30 at step 30 and falls back to 0 at 60,
                // after which the water is calm.
                const int height = s >= 60 ? 0 : s < 30 ? s : 60 - s;
                return height * std::sin((i - s) * 20 * std::numbers::pi / 180);
            };
            expect_warp(
                size, step * 255 / 60, [&](auto frame) { pix_tfx_water(ripple, frame, step); },
                [&](vqPoint at) {
                    // Ripples move pixels vertically by their distance from the centre, and rows
                    // beyond the edge repeat the edge.
                    const int y = at.y + wave(distance_from_centre(size, at));
                    return vqPoint{at.x, std::clamp(y, 0, size.height - 1)};
                });
            expect_warp(
                size, step * 255 / 60, [&](auto frame) { pix_tfx_water(rows, frame, step); },
                [&](vqPoint at) {
                    // Rows move sideways and wrap around. The wave never goes below -30, so adding
                    // 30 widths keeps the sum from being negative even in a picture one pixel
                    // wide.
                    return vqPoint{(at.x + wave(at.y) + 30 * size.width) % size.width, at.y};
                });
        }
    }
}

TEST(Effects, StrudelTurnsMostAtTheCentre) {
    for (const vqSize size : WARP_SIZES) {
        const vqStrudel strudel = pix_tfx_strudel_setup(size);
        const int w = size.width, h = size.height;
        for (const int step : {0, 100, 360, 650}) {
            const auto origin = [=](vqPoint at) {
                // The turn grows until the middle of the 720 steps and then unwinds: step 650
                // turns as far as step 70.
                const double swirl = 2 * (step <= 359 ? step : 720 - step) * std::numbers::pi / 360;
                // Is 1 at the centre and falls with distance; its square makes the turn fade
                // quickly outwards.
                const double near = 1 - distance_from_centre(size, at) / double(std::max(w, h));
                double angle = 0;
                // The angle is built up by repeated addition, whose rounding can differ from a
                // single multiplication and so tip a coordinate to the next pixel. At step 100 the
                // centre has a swirl of 1.745, which gives 174 - 1 = 173 additions, or about 1.73.
                for (int k = std::min(int(swirl * (near * near) / 0.01) - 1, 629); k > 0; --k)
                    angle += 0.01;
                const int dx = at.x - w / 2, dy = at.y - h / 2;
                // The extra width and height keep moderately negative positions positive, so the
                // remainder wraps them. Points turned still further out leave a remainder of 0 or
                // less, and become 0.
                const int x = w + w / 2 + dx * std::cos(angle) - dy * std::sin(angle);
                const int y = h + h / 2 + dy * std::cos(angle) + dx * std::sin(angle);
                return vqPoint{std::max(x % w, 0), std::max(y % h, 0)};
            };
            expect_warp(
                size, step * 255 / 720, [&](auto frame) { pix_tfx_strudel(strudel, frame, step); },
                origin);
        }
    }
}

// Negative values give -1, and roots too large for 32 bits are held at INT32_MAX, as for
// INT64_MAX.
TEST(Effects, SquareRootsAreRoundedDown) {
    const std::pair<int64_t, int32_t> cases[] = {{-5, -1},
                                                 {0, 0},
                                                 {255, 15},
                                                 {256, 16},
                                                 {65535, 255},
                                                 {65536, 256},
                                                 {INT32_MAX, 46340},
                                                 {(1ll << 62) - 1, INT32_MAX},
                                                 {INT64_MAX, INT32_MAX}};
    for (const auto& [value, root] : cases)
        EXPECT_EQ(pix_isqrt(value), root) << value;
    // These squares start at 2^52 and soon pass 2^53, beyond which a double cannot hold every
    // whole number. The value just below a square is where a rounded root would come out one too
    // high.
    for (int64_t root = 1 << 26; root < INT32_MAX; root += 9973 * 1013) {
        EXPECT_EQ(pix_isqrt(root * root), root);
        EXPECT_EQ(pix_isqrt(root * root - 1), root - 1);
    }
}

TEST(Effects, AWarpOfPicturesThatAreTooSmallDrawsNothing) {
    Picture source(1), target(2), before = target;
    // The strudel is set up for 83 x 8, while the pictures have the default size. The call must
    // leave the target alone instead of reaching outside them.
    pix_tfx_strudel(pix_tfx_strudel_setup({83, 8}),
                    {source.pixels(), source.pixels(), target.pixels()}, 9);
    EXPECT_EQ(target, before);
}

} // namespace
