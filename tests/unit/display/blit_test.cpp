/*
 * Draws small pictures with SafeBlt and compares the bitmap, the display's buffer and the window
 * contents as text with one character for a pixel. The fixture provides a display and a scene and
 * makes them the current output through a global, which SafeBlt consults to decide where a picture
 * goes. Tests change the display, its selected output or the plane settings first and then draw.
 * The last test transforms clip regions and draws nothing.
 */
#include "display/blit/blit.h"

#include <gtest/gtest.h>

#include "base/scope.h"
#include "display/blit/primitives.h"
#include "display/blit/window.h"
#include "display/clip_region.h"
#include "display/display.h"
#include "image/bgpic.h"
#include "pictures.h"
#include "platform/debug.h"

namespace {

constexpr vqSize SIZE{4, 1};

// Only the left pixel is visible, so whatever lies under the right one has to show through.
struct Sprite : vqImageObject {
    vqPicture image(int32_t) const override { return {bitmap_from("ee"), mask_from("#.")}; }
};

// An open display of four black pixels, which needs no window system.
struct Blit : testing::Test {
    vqBGPic scene;
    vqDisplay display;
    // The output points to the two members before it, so they have to be declared first. The
    // overrides cover the globals for one test, which may therefore assign to them without putting
    // them back.
    vqOverride<vqCurrentOutput> output{current_output, vqCurrentOutput{&display, &scene}};
    vqOverride<vqPlaneDrawing> drawing{gfx_plane_drawing, vqPlaneDrawing{}};

    const vqPicture plain{bitmap_from("1234")};
    const vqPicture masked{plain.bitmap, mask_from("#.#.")};
    const vqPicture translucent{bitmap_from("8888"), nullptr, alpha_from("f05f")};

    Blit() {
        // One black bitmap serves as all three pictures of the scene.
        scene.base = scene.script = scene.current = {{gfx_bitmap_new(SIZE)}, SIZE};
        display.bgpic = &scene;
        display.buffer = gfx_bitmap_new(SIZE);
        display.composite = gfx_bitmap_new(SIZE);
        display.state = vqDisplayState::Open;
        display.window.contents.reset(SIZE);
    }

    void draw(const vqPicture& picture, vqBlitFlags flags = BLIT_OBJECT) {
        // As long as a test selects no other output, this reaches the display's own buffer and
        // window.
        SafeBlt(picture, display.output.bitmap.get(), blit_whole(SIZE), SIZE, flags);
    }

    std::string window() { return text_of(*display.window.contents.read()); }
};

vqClipRegion region_of(vqRect rect, std::shared_ptr<vqMask> shape = nullptr) {
    return {{}, rect, std::move(shape)};
}

} // namespace

TEST_F(Blit, IsClipped) {
    const vqClipRegion middle = region_of({1, 0, 2, 1});
    const vqClipRegion too_large = region_of({1, 0, 99, 99});
    // An area gives source, target and size. A target of -1 loses the first pixel, but a negative
    // source position draws nothing. A region takes the place of the clip width: with width 1 the
    // middle region still lets two pixels through, unless the flag turns it off. A region larger
    // than the target is cut to it, and the last row must not overflow.
    const struct {
        vqBlitArea area;
        int32_t clip_width;
        const vqClipRegion* region;
        vqBlitFlags flags;
        const char* expected;
    } cases[] = {
        {{{0, 0}, {-1, 0}, {9, 9}}, 4, nullptr, 0, "2340"},
        {{{-1, 0}, {1, 0}, {9, 9}}, 4, nullptr, 0, "0000"},
        {{{1, 0}, {0, 0}, {9, 9}}, 2, nullptr, 0, "2300"},
        {{{0, 0}, {0, 0}, {9, 9}}, 1, &middle, 0, "0230"},
        {{{0, 0}, {0, 0}, {9, 9}}, 1, &middle, BLIT_IGNORE_REGION, "1000"},
        {{{0, 0}, {2, 0}, {9, 9}}, 4, &too_large, 0, "0012"},
        {{{INT32_MAX, 0}, {-INT32_MAX + 9, 0}, {INT32_MAX, 1}}, 4, nullptr, 0, "0000"},
    };
    for (const auto& c : cases) {
        vqBitmap target(SIZE);
        SafeBlt(plain, &target, c.area, {c.clip_width, 1}, c.flags, c.region);
        EXPECT_EQ(text_of(target), c.expected) << &c - cases;
    }
}

TEST_F(Blit, AShapedRegionCutsEveryKindOfSource) {
    const vqClipRegion region = region_of({1, 0, 3, 1}, mask_from(".##"));
    const std::pair<vqPicture, const char*> cases[] = {
        {plain, "0023"}, {masked, "0003"}, {{plain.bitmap, nullptr, alpha_from("ff0f")}, "0020"}};
    for (const auto& [source, expected] : cases) {
        vqBitmap target(SIZE);
        // The picture lands one pixel to the right as "0123", and the shape admits the last two
        // pixels. With the mask just the 3 is left there, and with the alpha channel just the 2.
        SafeBlt(source, &target, blit_whole(SIZE, {1, 0}), SIZE, 0, &region);
        EXPECT_EQ(text_of(target), expected);
    }
}

TEST_F(Blit, FlagsChooseBetweenBufferLayersAndWindow) {
    // With layers on, an object leaves the buffer alone, but the window is still refreshed from
    // it. Direct drawing bypasses the buffer and works for the plain picture, while the masked one
    // is not drawn at all.
    const struct {
        const vqPicture& source;
        vqBlitFlags flags;
        bool layers_on;
        const char *buffer, *window;
    } cases[] = {
        {masked, BLIT_OBJECT, false, "1737", "1737"},
        {masked, BLIT_OBJECT | BLIT_NO_REFRESH, false, "1737", "0000"},
        {masked, BLIT_OBJECT, true, "7777", "7777"},
        {masked, BLIT_ALWAYS_TO_BUFFER, true, "1737", "1737"},
        {plain, BLIT_DIRECT, false, "7777", "1234"},
        {masked, BLIT_DIRECT, false, "7777", "0000"},
    };
    for (const auto& c : cases) {
        display.buffer = bitmap_from("7777");
        display.window.contents.reset(SIZE);
        display.layers_on = c.layers_on;
        draw(c.source, c.flags);
        EXPECT_EQ(text_of(*display.buffer), c.buffer) << &c - cases;
        EXPECT_EQ(window(), c.window) << &c - cases;
    }
}

TEST_F(Blit, AClosedDisplayKeepsThePictureForLater) {
    display.state = vqDisplayState::Minimized;
    draw(plain);
    // Filling a display that is not open changes neither the buffer nor the window.
    display_fill_rgb(display, rect_of(SIZE), 0xFFFFFF);
    EXPECT_EQ(text_of(*display.buffer), "1234");
    EXPECT_EQ(window(), "0000");
}

TEST_F(Blit, AutoScalingStretchesTheCompositeBuffer) {
    display.set(DISPLAY_AUTO_SCALE, true);
    display.scale_size = {8, 1};
    display.window.contents.reset(display.scale_size);
    // The picture is put together at its original size in the composite buffer, and each pixel
    // then becomes two in the window.
    draw(masked);
    EXPECT_EQ(text_of(*display.composite), "1030");
    EXPECT_EQ(window(), "11003300");
}

TEST_F(Blit, SpritesStayOnTop) {
    scene.sprites.push_back({.sprite = std::make_shared<Sprite>(), .area = {1, 0, 2, 1}});
    // Without BLIT_OBJECT the buffer stays as it was and just the window changes. The sprite
    // covers the 2, and its transparent right pixel lets the 3 through.
    draw(plain, 0);
    EXPECT_EQ(text_of(*display.buffer), "0000");
    EXPECT_EQ(window(), "1e34");
    draw(masked);
    EXPECT_EQ(text_of(*display.buffer), "1030");
    EXPECT_EQ(window(), "1e30");
    draw(plain, BLIT_OBJECT | BLIT_IGNORE_SPRITES);
    EXPECT_EQ(window(), "1234");
}

TEST_F(Blit, ASelectedPlaneFollowsTheScriptsSettings) {
    // The planes start as "##.." and "1111". MASKAND also clears where the source is transparent,
    // whereas the alpha value is written only where the source shows. Alpha 5 is too weak to count
    // in the mask but enough for the alpha plane. A source without alpha is copied as opaque.
    const struct {
        const vqPicture& source;
        vqPlaneDrawing drawing;
        const char *mask, *alpha;
    } cases[] = {
        {plain, {MASKXOR, 0x88}, "..##", "8888"},
        {plain, {MASKINVISIBLE, VANILLACOPY}, "....", "ffff"},
        {masked, {MASKVISIBLE, 0x88}, "###.", "8181"},
        {masked, {MASKAND, 0}, "#...", "0101"},
        {translucent, {MASKOR, 0x88}, "##.#", "8188"},
        {translucent, {MASKVANILLACOPY, VANILLACOPY}, "#..#", "f05f"},
    };
    display.output_kind = vqObjectType::Mask;
    for (const auto& c : cases) {
        display.output = {nullptr, mask_from("##.."), alpha_from("1111")};
        gfx_plane_drawing = c.drawing;
        draw(c.source);
        EXPECT_EQ(text_of(*display.output.mask), c.mask) << &c - cases;
        EXPECT_EQ(text_of(*display.output.alpha), c.alpha) << &c - cases;
    }
    EXPECT_EQ(window(), "0000");
}

TEST_F(Blit, ABitmapSelectedWithItsAlphaTakesTheSourceAsItIs) {
    display.output_kind = vqObjectType::Brush;
    display.output = {bitmap_from("1111"), nullptr, alpha_from("1111")};
    // Nothing is blended: the colours arrive even where the alpha is 0, and the alpha replaces the
    // old one.
    draw(translucent);
    EXPECT_EQ(text_of(*display.output.bitmap), "8888");
    EXPECT_EQ(text_of(*display.output.alpha), "f05f");
}

TEST_F(Blit, OtherBitmapsKnowNothingOfTheSelection) {
    display.output_kind = vqObjectType::AlphaChannel;
    display.output.alpha = alpha_from("1111");
    // The target is not the selected output, so the picture is blended over its black pixels.
    // Alpha 5 of 15 leaves a third of the 8, which no digit stands for, hence the question mark.
    SafeBlt(translucent, display.composite.get(), blit_whole(SIZE), SIZE, BLIT_DIRECT);
    EXPECT_EQ(text_of(*display.composite), "80?8");
    EXPECT_EQ(text_of(*display.output.alpha), "1111");
}

TEST_F(Blit, WhatHasNowhereToGoIsReported) {
    current_output = {};
    plat_debug_open("@stdout");
    testing::internal::CaptureStdout();
    vqBitmap target(SIZE);
    // Without a display this call draws nothing. Had it drawn, the gaps of the masked picture
    // below would show 2 and 4. BLIT_PRIVATE needs no display.
    SafeBlt(plain, &target, blit_whole(SIZE), SIZE, 0);
    SafeBlt(masked, &target, blit_whole(SIZE), SIZE, BLIT_PRIVATE);
    gfx_rect_fill(nullptr, rect_of(SIZE), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR! SAFEBLT() CALLED WITH DISPLAY=NULL!\n"
                                                      "ERROR! RECTFILL() CALLED WITH DST=NULL!\n");
    EXPECT_EQ(text_of(target), "1030");
}

TEST_F(Blit, ClipRegionsFollowALayersTransform) {
    const vqClipRegion box = region_of({4, 2, 3, 2});
    const vqMatrix doubled = vqMatrix::scaling(2, 2);
    // The display's scale differs from the layer's matrix on both axes, so the results show which
    // one was used. With layer_scaled the position follows the display, 4 * 1.5 = 6 and 2 * 3 = 6,
    // and the size the matrix. With display_only both follow the display, and a width of 4.5 is
    // cut to 4.
    display.scale_x = 1.5;
    display.scale_y = 3;
    EXPECT_EQ(clipregion_transform(box, {.matrix = doubled})->rect, (vqRect{8, 4, 6, 4}));
    EXPECT_EQ(clipregion_transform(box, {.matrix = doubled, .layer_scaled = true})->rect,
              (vqRect{6, 6, 6, 4}));
    EXPECT_EQ(clipregion_transform(box, {.matrix = doubled, .display_only = true})->rect,
              (vqRect{6, 6, 4, 6}));

    // The lower row moves 5 to the left, and its first pixel off the target.
    const vqMatrix shear{1, 0, -5, 1};
    const vqClipRegionPtr sheared = clipregion_transform(box, {{}, shear, shear});
    // The upper row covers 4 to 6 and the lower one 0 and 1, so the rectangle around them is 7
    // wide. It has corners that belong to neither row, which is why admits has to refuse them.
    EXPECT_EQ(sheared->rect, (vqRect{0, 2, 7, 2}));
    EXPECT_TRUE(sheared->admits({6, 2}) && sheared->admits({0, 3}));
    EXPECT_FALSE(sheared->admits({0, 2}) || sheared->admits({6, 3}));

    const vqClipRegionPtr shaped =
        clipregion_transform(region_of({4, 2, 2, 1}, mask_from(".#")), {.matrix = doubled});
    // A region with a shape keeps its position under the matrix, unlike the box, which moved from
    // 4, 2 to 8, 4. Its size and its mask are doubled.
    EXPECT_EQ(shaped->rect, (vqRect{4, 2, 4, 2}));
    EXPECT_EQ(text_of(*shaped->shape), "..## ..##");
}
