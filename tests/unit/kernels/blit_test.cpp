/*
 * Checks the kernels that fill, copy, convert and blend pixels against plain rules written one
 * pixel at a time. Most cases start the kernel's picture and the rule's picture with the same
 * content, apply each, and compare the whole pictures, so a stray write outside the area shows up
 * as well. The expect_rule cases pair a kernel that takes an area with a rule that takes one
 * source point and one target point.
 */
#include "kernels/blend.h"
#include "kernels/blit.h"

#include "fixtures.h"

namespace {

constexpr uint32_t COLOUR = 0x9F5722;

// The expected bytes are in memory order. In the first format red 10011, green 01010 and blue
// 00100 make 0x4D44, stored low byte first as 44 4D; the third stores the same value high byte
// first. The fifth gives green a sixth bit, 010101, which makes 0x9AA4.
TEST(PixelFormats, StoreAColourAsTheirNamesSay) {
    // Red 10011|111, green 01010|1|11, blue 00100|010.
    const std::vector<uint8_t> stored[PIXEL_FORMAT_COUNT] = {
        {0x44, 0x4D},         {0x53, 0x11},       {0x4D, 0x44},          {0x11, 0x53},
        {0xA4, 0x9A},         {0xB3, 0x22},       {0x9A, 0xA4},          {0x22, 0xB3},
        {0x9F, 0x57, 0x22},   {0x22, 0x57, 0x9F}, {0x22, 0x57, 0x9F, 0}, {0, 0x9F, 0x57, 0x22},
        {0, 0x22, 0x57, 0x9F}};
    for (int code = 0; code < PIXEL_FORMAT_COUNT; ++code) {
        Picture picture(1, vqPixelFormat(code), {1, 1});
        // The top byte of the colour is set although it is no part of it: the four-byte formats
        // must still store 0 in their spare byte.
        pix_fill_rect(picture.pixels(), {0, 0, 1, 1}, 0xFF000000 | COLOUR);
        EXPECT_EQ(picture.pixel_bytes, stored[code]) << code;
        // Bits that the format cannot hold read back as 0. Five bits turn 0x9F, 0x57 and 0x22 into
        // 0x98, 0x50 and 0x20; a sixth bit for green keeps 0x54.
        EXPECT_EQ(picture.pixels().rgb({}), code < 4 ? 0x985020 : code < 8 ? 0x985420 : COLOUR);
    }
}

TEST(Blit, ConvertsBetweenAllFormats) {
    for (int from = 0; from < PIXEL_FORMAT_COUNT; ++from) {
        for (int to = 0; to < PIXEL_FORMAT_COUNT; ++to) {
            const vqBlitArea area = SOME_AREAS[1];
            Picture source(1, vqPixelFormat(from)), converted(2, vqPixelFormat(to));
            Picture blitted = converted, expected = converted, expected_blit = converted;
            pix_convert(source.pixels(), converted.pixels(), area);
            pix_blit(source.pixels(), blitted.pixels(), area);
            // Masks the byte of a four-byte pixel that holds no colour: the last byte in memory
            // for format 10, the first for those after it. Smaller pixels have none.
            const uint32_t fourth = to < 10 ? 0 : to == 10 ? 0xFF000000 : 0xFF;
            for_each_move(area, [&](vqPoint a, vqPoint b) {
                // Must be read before set_rgb writes to the same pixel.
                const uint32_t kept = expected.pixels().pixel(b) & fourth;
                expected.pixels().set_rgb(b, source.pixels().rgb(a));
                // Between equal formats a blit copies the pixel whole, spare byte included.
                // Between different ones it converts the colour but keeps the spare byte that the
                // target had, which is where it differs from pix_convert.
                expected_blit.pixels().set_pixel(b, from == to ? source.pixels().pixel(a)
                                                               : expected.pixels().pixel(b) | kept);
            });
            EXPECT_EQ(converted, expected) << from;
            EXPECT_EQ(blitted, expected_blit) << from;
        }
    }
}

// Moves the raw pixel value without conversion, so both pictures must have the same format.
void copy_pixel(Picture& source, vqPoint from, Picture& target, vqPoint to) {
    target.pixels().set_pixel(to, source.pixels().pixel(from));
}

void blend_pixel(Picture& target, vqPoint at, uint32_t colour, int weight) {
    target.pixels().set_rgb(at, blended(target.pixels().rgb(at), colour, weight));
}

TEST(Blit, CopiesPlainlyAndThroughMasks) {
    expect_rule([](auto& s, auto& t, auto area) { pix_blit(s.pixels(), t.pixels(), area); },
                copy_pixel);
    expect_rule(
        [](auto& s, auto& t, auto area) { pix_blit_mask(s.pixels(), s.mask(), t.pixels(), area); },
        [](auto& s, auto from, auto& t, auto to) {
            if (s.mask().bit(from))
                copy_pixel(s, from, t, to);
        });
    expect_rule(
        [](auto& s, auto& t, auto area) { pix_template(s.mask(), t.pixels(), area, COLOUR); },
        [](auto& s, auto from, auto& t, auto to) {
            if (s.mask().bit(from))
                t.pixels().set_rgb(to, COLOUR);
        });
}

TEST(Blit, FillsAndTintsOnlyTheRectangle) {
    for (const vqPixelFormat format : SOME_FORMATS) {
        // The second rectangle starts outside the picture and reaches far below it, so only
        // columns 0 to 3 are touched; the third has a negative width.
        for (const vqRect rect : {vqRect{3, 1, 190, 2}, {-5, -5, 9, INT32_MAX}, {9, 0, -2, 2}}) {
            Picture filled(1, format, {200, 4}), tinted = filled, fill = filled, tint = filled;
            pix_fill_rect(filled.pixels(), rect, COLOUR);
            pix_tint(tinted.pixels(), rect, COLOUR, 200);
            for_each_point(fill.size, [&](vqPoint at) {
                if (!rect.contains(at))
                    return;
                fill.pixels().set_rgb(at, COLOUR);
                // In two-byte formats the tint colour is cut to 5, 6 and 5 bits before it is
                // blended, so 0x9F5722 counts as 0x985420. Blending the full colour could round to
                // another result.
                blend_pixel(tint, at, pix_bytes_per_pixel(format) == 2 ? 0x985420 : COLOUR, 200);
            });
            EXPECT_EQ(filled, fill);
            EXPECT_EQ(tinted, tint);
        }
    }
}

TEST(Blit, APictureDrawnOntoItselfIsReadBeforeItIsWritten) {
    using Kernel = void (*)(Picture&, Picture&, vqBlitArea);
    const Kernel kernels[] = {
        [](auto& s, auto& t, auto a) { pix_blit(s.pixels(), t.pixels(), a); },
        [](auto& s, auto& t, auto a) { pix_blit_mask(s.pixels(), s.mask(), t.pixels(), a); },
        [](auto& s, auto& t, auto a) { pix_alpha_blit(s.pixels(), s.alpha(), t.pixels(), a); },
        [](auto& s, auto& t, auto a) { pix_alpha_blit(s.pixels(), s.alpha(), t.pixels(), a, 99); },
        [](auto& s, auto& t, auto a) { pix_mix(s.pixels(), {}, t.pixels(), a, 99); }};
    for (const Kernel kernel : kernels) {
        for (const vqPoint to : {vqPoint{3, 0}, {2, 1}, {-2, -1}, {-3, 2}}) {
            Picture source(1), apart = source, itself = source;
            // The target here is a separate copy with the same content, so it shows the result
            // when no write can disturb a later read. With a shift of 3 to the right, a plain
            // left-to-right copy within one picture would change column 3 before reading it.
            kernel(source, apart, {{}, to, TEST_SIZE});
            kernel(itself, itself, {{}, to, TEST_SIZE});
            EXPECT_EQ(itself, apart);
        }
    }
}

TEST(Blend, AlphaKeepsCopiesOrBlends) {
    for (const int level : {255, 130, 0}) {
        expect_rule(
            [=](auto& s, auto& t, auto area) {
                pix_alpha_blit(s.pixels(), s.alpha(), t.pixels(), area, level);
            },
            [=](auto& s, auto from, auto& t, auto to) {
                // The level scales the alpha and the division rounds down: at level 130 an alpha
                // of 255 becomes 130 and is blended, while an alpha of 1 becomes 0 and leaves the
                // target alone. Only a full 255 copies the raw pixel.
                const int alpha = *s.alpha().at(from) * level / 255;
                if (alpha == 255)
                    copy_pixel(s, from, t, to);
                else if (alpha > 0)
                    blend_pixel(t, to, s.pixels().rgb(from), alpha);
            });
    }
}

TEST(Blend, PaintFollowsItsMode) {
    using enum vqPaintMode;
    for (const vqPaintMode mode : {Stencil, Blend, BlendIntoAlpha}) {
        for (const bool textured : {false, true}) {
            const auto kernel = [=](Picture& s, Picture& t, vqBlitArea area) {
                const vqPixelView texture = textured ? s.pixels() : vqPixelView();
                pix_alpha_channel_blit(s.alpha(), t.pixels(), area,
                                       {COLOUR, mode, texture, t.alpha(), 140});
            };
            expect_rule(kernel, [=](Picture& s, vqPoint from, Picture& t, vqPoint to) {
                // The old alpha is read first because it decides both how the pixel is painted and
                // what the new alpha becomes.
                const int covered = *s.alpha().at(from), old = *t.alpha().at(to);
                if (covered == 0)
                    return;
                const uint32_t paint =
                    textured ? s.pixels().pixel(from) : gfx_rgb_to_pixel(COLOUR, t.format);
                // Stencil paints wherever there is any coverage, and Blend paints outright only at
                // 255. BlendIntoAlpha does so where the target was fully transparent, since there
                // is no visible colour to blend with.
                if (mode == Stencil || (mode == Blend ? covered == 255 : old == 0))
                    t.pixels().set_pixel(to, paint);
                else
                    blend_pixel(t, to, gfx_pixel_to_rgb(paint, t.format), covered);
                // Where there was alpha, it moves towards the coverage and is then scaled by the
                // opacity of 140. From 100 with coverage 200 it becomes 100 + (100 * 200 >> 8) =
                // 178, then 178 * 140 / 255 = 97.
                if (mode == BlendIntoAlpha)
                    *t.alpha().at(to) =
                        (old == 0 ? covered : old + ((covered - old) * covered >> 8)) * 140 / 255;
            });
        }
    }
}

TEST(Blend, MixStartsFromTheSource) {
    for (const auto& [level, masked] : {std::pair{0, false}, {255, true}, {128, true}}) {
        expect_rule(
            [level = level, masked = masked](auto& s, auto& t, auto area) {
                pix_mix(s.pixels(), masked ? s.mask() : vqMaskView(), t.pixels(), area, level);
            },
            [level = level, masked = masked](auto& s, auto from, auto& t, auto to) {
                // The blend goes from the source towards the target, by 127 at level 128. Swapping
                // the two colours and the weight could round differently.
                if (!masked || s.mask().bit(from))
                    t.pixels().set_rgb(
                        to, blended(s.pixels().rgb(from), t.pixels().rgb(to), 255 - level));
            });
    }
}

} // namespace
