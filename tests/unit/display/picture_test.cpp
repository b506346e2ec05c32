/*
 * Checks pictures from memory to screen format: making bitmaps, converting to and from ARGB words,
 * loading ILBM files, tiling, scaling, transforming and blending. Sources are mostly written as
 * text, and results are read back as text or as words, so a whole picture is compared at once. The
 * loading tests build their files in memory with one helper, whose pens count up so that each
 * pixel tells which palette entry it came from.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "display/bitmap/load.h"
#include "display/bitmap/transform.h"
#include "display/blit/primitives.h"
#include "kernels/blit.h"
#include "media/picture/decode.h"
#include "pictures.h"

namespace {

using Words = std::vector<uint32_t>;

// An ILBM of 8 x 1 pixels whose pens count up, and wrap at the depth.
std::vector<uint8_t> ilbm(uint8_t depth, const Words& colours, std::optional<uint8_t> clear_pen) {
    // Sizes are written in a single byte, so each chunk body must stay below 256 bytes. No pad
    // byte is added either, so a body needs an even length, which an even number of colours gives.
    std::vector<uint8_t> file;
    const auto chunk = [&](std::string_view name, const std::vector<uint8_t>& body) {
        file.insert(file.end(), name.begin(), name.end());
        file.insert(file.end(), {0, 0, 0, static_cast<uint8_t>(body.size())});
        file.insert(file.end(), body.begin(), body.end());
    };
    // The outer chunk is written with only its type as the body; its size is corrected at the end,
    // when the rest is known.
    chunk("FORM", {'I', 'L', 'B', 'M'});
    // In an ILBM header, masking 2 means that one pen is transparent; 0 means that none is.
    const uint8_t masking = clear_pen ? 2 : 0;
    chunk("BMHD", {0, 8, 0, 1, 0, 0, 0, 0, depth, masking, 0, 0, 0, clear_pen.value_or(0),
                   1, 1, 0, 8, 0, 1});
    std::vector<uint8_t> map;
    for (const uint32_t colour : colours)
        for (const int shift : {16, 8, 0})
            map.push_back(colour >> shift);
    chunk("CMAP", map);
    // Plane 0 is 01010101 and plane 1 is 00110011, so two planes give the pens 0 1 2 3 0 1 2 3 and
    // one plane gives 0 1 0 1 0 1 0 1. Rows are padded to 16 bits, hence the zero bytes. There is
    // data for two planes, so the depth may not exceed 2.
    const std::vector<uint8_t> planes{0x55, 0, 0x33, 0};
    chunk("BODY", {planes.begin(), planes.begin() + 2 * depth});
    // The size of the FORM leaves out its own eight bytes of name and size. Only the lowest size
    // byte is set, so the file must stay below 264 bytes.
    file[7] = file.size() - 8;
    return file;
}

// The caller must pass at least `count` words.
Words first(size_t count, const Words& words) { return {words.begin(), words.begin() + count}; }

} // namespace

TEST(Bitmap, SizesThatCannotBeHadAreRefused) {
    // Each side has to be checked by itself: -1 x -1 has an area of 1, and 65536 x 65536 has sides
    // that are allowed but too large an area.
    for (const vqSize size : {vqSize{65537, 1}, {1, 65537}, {65536, 65536}, {-1, 4}, {-1, -1}})
        EXPECT_THROW(vqBitmap{size}, std::bad_alloc) << size.width << 'x' << size.height;
    EXPECT_THROW(vqAlpha({INT32_MAX, INT32_MAX}), std::bad_alloc);
    EXPECT_THROW(vqMask({INT32_MAX, INT32_MAX}), std::bad_alloc);

    // A row of 65536 bytes would have a pitch of 0 if that were cut to 16 bits, and the write to
    // row 1 would then show in row 0.
    vqAlpha wide({65536, 2});
    *wide.view().at({0, 1}) = 9;
    EXPECT_EQ(*wide.view().at({0, 0}), 0);
}

// The memory of a large picture is kept for the next one of its size, and no pixel of the old
// shows through.
TEST(Bitmap, APictureInTheMemoryOfOneThatWentIsBlack) {
    const vqSize size{1921, 1080};
    auto gone = std::make_unique<vqBitmap>(size);
    pix_fill_rect(*gone, gone->bounds(), 0xFFFFFF);
    const uint8_t* memory = gone->view().data;
    // The first bitmap must be gone before the second is made, or its memory could not be taken
    // again. The old address is only compared, not read through.
    gone.reset();
    const vqBitmap black(size);
    // Without the same memory, the check for zeros below would say nothing about old pixels.
    ASSERT_EQ(black.view().data, memory);
    const vqConstPixelView pixels = black.view();
    const std::span bytes(pixels.data, pixels.pitch * size.height);
    EXPECT_TRUE(std::ranges::all_of(bytes, [](uint8_t byte) { return byte == 0; }));
}

TEST(Bitmap, OnlyModesZeroAndTwoTakeTheScreensFormat) {
    // In 5-6-5 bits white reads back as 0xF8FCF8, because the low three, two and three bits are
    // lost. Modes that ignore the screen's format give back 0xFFFFFF.
    gfx_set_screen_format(vqPixelFormat::Rgb16);
    for (const auto& [mode, white] :
         {std::pair{0, 0xF8FCF8u}, {2, 0xF8FCF8u}, {7, 0xFFFFFFu}, {1, 0xFFFFFFu}}) {
        gfx_set_software_mode(mode);
        vqBitmap bitmap({1, 1});
        gfx_write_pixel(&bitmap, {0, 0}, 0xFFFFFF);
        EXPECT_EQ(gfx_read_pixel(&bitmap, {0, 0}), white) << mode;
    }
}

TEST(Argb, TheKeyColourIgnoresAlphaButNoBitOfColour) {
    // The second pixel differs from the key only in alpha and is hidden; the third differs in its
    // lowest blue bit and stays visible.
    const vqArgbImage image{{0xFF123456, 0x00123456, 0xFF123457}, {3, 1}};
    const vqPicture keyed = gfx_bitmap_from_argb(image, 0x123456);
    EXPECT_EQ(text_of(*keyed.mask), "..#");
    EXPECT_EQ(gfx_bitmap_read_argb(*keyed.bitmap).pixels, (Words{0x123456, 0x123456, 0x123457}));
    EXPECT_FALSE(gfx_bitmap_from_argb(image).mask);
}

TEST(Argb, TransparencyIsFoldedIn) {
    const auto words = [](const vqPicture& picture, vqMaskExport how) {
        return gfx_bitmap_to_argb(picture, 0x0000FF, how).pixels;
    };
    const auto bitmap = bitmap_from("12");
    const vqPicture masked{bitmap, mask_from("#.")};
    EXPECT_EQ(words({bitmap}, vqMaskExport::AsAlpha), (Words{0xFF101010, 0xFF202020}));
    EXPECT_EQ(words(masked, vqMaskExport::AsAlpha), (Words{0xFF101010, 0x00202020}));
    EXPECT_EQ(words(masked, vqMaskExport::AsKeyColour), (Words{0x101010, 0x0000FF}));
    // With an alpha plane the alpha is kept even when a key colour is asked for. The pixel of
    // alpha 0 takes in the bits of the key, 0x202020 with 0x0000FF giving 0x2020FF; the other
    // keeps its colour.
    EXPECT_EQ(words({bitmap, nullptr, alpha_from("80")}, vqMaskExport::AsKeyColour),
              (Words{0x88101010, 0x002020FF}));
}

TEST(Load, ATransparentPenGetsAColourOfItsOwnOrAlphaZero) {
    const auto file = ilbm(2, {0x111111, 0xA8A8A8, 0x333333, 0x444444}, 2);
    const auto keyed = dt_load_picture_from_memory(file, {.find_key_colour = true});
    ASSERT_TRUE(keyed);
    // Pen 1 already has 0xA8A8A8, so the key must be another colour, or the pixels of pen 1 would
    // vanish with those of pen 2.
    EXPECT_EQ(keyed->key_colour, 0xA8A8A8 + 15);
    EXPECT_EQ(first(4, keyed->image.pixels), (Words{0x111111, 0xA8A8A8, 0xA8A8A8 + 15, 0x444444}));

    const auto blended = dt_load_picture_from_memory(file, {.load_alpha = true});
    EXPECT_EQ(blended->key_colour, NO_TRANSPARENCY);
    // Pen 2 falls on the third and seventh pixels, and only those get alpha 0.
    EXPECT_EQ(text_of(*blended->alpha), "ff0fff0f");
}

TEST(Load, APaletteReplacesTheFirstColoursAndTheKey) {
    const Words colours{0xAA, 0xBB};
    const auto loaded = dt_load_picture_from_memory(ilbm(2, {1, 2, 3, 4}, 2),
                                                    {.palette = colours, .find_key_colour = true});
    ASSERT_TRUE(loaded);
    // Pens beyond the given palette keep the colours of the file, and entries beyond the file's
    // four are zero.
    EXPECT_EQ(first(5, loaded->palette), (Words{0xAA, 0xBB, 3, 4, 0}));
    EXPECT_EQ(first(4, loaded->image.pixels), (Words{0xAA, 0xBB, 3, 4}));
    // Giving a palette drops the key, although the file names a transparent pen and a key was
    // asked for.
    EXPECT_EQ(loaded->key_colour, NO_TRANSPARENCY);
}

TEST(Load, OnePlaneIsInkOnAKeyColour) {
    const auto loaded =
        dt_load_picture_from_memory(ilbm(1, {5, 6}, {}), {.pen_one_colour = 0xFF00});
    ASSERT_TRUE(loaded);
    // Pen 1 takes the given colour instead of the file's 6, while pen 0 keeps its 5 and serves as
    // the key.
    EXPECT_EQ(first(2, loaded->image.pixels), (Words{5, 0xFF00}));
    EXPECT_EQ(loaded->key_colour, 5);
}

TEST(Load, ANameIsNeverAnAddressInMemory) {
    const std::vector<uint8_t> file = ilbm(1, {5, 6}, {});
    const auto address = reinterpret_cast<uintptr_t>(file.data());
    const uint32_t length = file.size();
    std::string raw = ":::memory";
    raw.append(reinterpret_cast<const char*>(&address), sizeof address);
    raw.append(reinterpret_cast<const char*>(&length), sizeof length);
    // Both spellings, raw bytes and decimal digits, describe a valid picture that is still alive.
    // A loader that took them as an address would therefore succeed, and the expected read error
    // would be missed.
    for (const std::string& name :
         {raw, ":::memory" + std::to_string(address) + ":" + std::to_string(length)}) {
        EXPECT_EQ(dt_load_picture(name).error(), ERR_READ_FILE);
        EXPECT_EQ(codec_query_picture_file(name).error(), ERR_READ_FILE);
    }
    EXPECT_EQ(dt_load_picture_from_memory(file)->image.size, (vqSize{8, 1}));
}

TEST(Tiling, StartsAtTheRectanglesCornerWhereverThatIs) {
    const auto tile = bitmap_from("123 456");
    const struct {
        vqRect rect;
        const char* expected;
    } cases[] = {
        {{1, 0, 7, 3}, "012312310 045645640 012312310 000000000"},
        {{-4, -1, 12, 99}, "564564560 231231230 564564560 231231230"},
        {{-2147483000, 3, INT32_MAX, INT32_MAX}, "000000000 000000000 000000000 312312312"},
        {{2, 2, -5, 5}, "000000000 000000000 000000000 000000000"},
    };
    // The pattern counts from the rectangle's own corner even when that lies outside. From {-4,
    // -1}, pixel {0, 0} is 4 columns and 1 row in, so it shows column 4 % 3 = 1 of the second row,
    // a 5. In the third case y + height exceeds 32 bits, and 2147483000 % 3 = 2 makes the row
    // start with 3.
    for (const auto& c : cases) {
        vqBitmap bitmap({9, 4});
        gfx_blit_tiled(bitmap, c.rect, *tile);
        EXPECT_EQ(text_of(bitmap), c.expected);
    }
}

TEST(Transforms, CopyAndScaleKeepTheKindsOfPlane) {
    const vqPicture source{bitmap_from("123 456"), mask_from("#.# .##")};
    // The region reaches one column past the source, and that column comes out black in the bitmap
    // and hidden in the mask.
    const vqPicture copy = image_copy_region(source, {1, 1, 3, 1});
    EXPECT_EQ(text_of(*copy.bitmap), "560");
    EXPECT_EQ(text_of(*copy.mask), "##.");
    EXPECT_FALSE(copy.alpha);

    const vqPicture scaled = image_scale(source, {1, 0, 2, 1}, {4, 2}, false);
    EXPECT_EQ(text_of(*scaled.bitmap), "2233 2233");
    EXPECT_EQ(text_of(*scaled.mask), "..## ..##");
    EXPECT_EQ(image_scale(source, {0, 0, 3, 2}, {0, 10}, false), vqPicture{});
    EXPECT_EQ(text_of(*image_scale(source, {5, 0, 2, 1}, {3, 1}, true).bitmap), "000");

    vqBitmap small({3, 1});
    // The scaled picture of 6 x 4 is larger than the target, which gets just its top left corner:
    // 112 of 112233.
    image_scale_into(*source.bitmap, {0, 0, 3, 2}, small, {6, 4}, false);
    EXPECT_EQ(text_of(small), "112");
}

TEST(Transforms, AMatrixAlwaysGivesExactlyOneKindOfTransparency) {
    const vqMatrix quarter_turn{0, 1, -1, 0};
    const vqTransformedBounds bounds = image_transform_bounds(quarter_turn, {100, 50});
    EXPECT_EQ(bounds.size, (vqSize{50, 100}));
    EXPECT_EQ(bounds.left, -50);

    vqPicture source{bitmap_from("123 456")};
    const vqRect all = source.bitmap->bounds();
    const vqPicture turned = image_transform(source, all, quarter_turn, false);
    EXPECT_EQ(turned.size(), (vqSize{2, 3}));
    // A source without transparency gains a mask here; one with an alpha plane, below, keeps alpha
    // and gains no mask.
    EXPECT_TRUE(turned.mask && !turned.alpha);

    source.alpha = alpha_from("fff fff");
    // A scale of 1e-9 would leave no pixel at all, so each side is held at 1.
    const vqPicture tiny = image_transform(source, all, {-1e-9, 0, 0, 1e-9}, true);
    EXPECT_EQ(tiny.size(), (vqSize{1, 1}));
    EXPECT_TRUE(tiny.alpha && !tiny.mask);
    EXPECT_THROW(image_transform(source, all, {1e300, 1, 1, 1}, false), std::bad_alloc);
}

TEST(Transforms, BlendingPrefersTheAlphaPlaneToTheMask) {
    vqPicture source{bitmap_from("88"), mask_from("#.")};
    vqBitmap masked({2, 1}), weighted({2, 1});
    image_blend(source, masked, {.size = {2, 1}}, 255);
    EXPECT_EQ(text_of(masked), "80");
    // The alpha plane shows exactly the pixel that the mask hides, so the result tells which was
    // used. At opacity 128 the byte 0x88 becomes 136 * 128 / 255, about 68, which is 0x44.
    source.alpha = alpha_from("0f");
    image_blend(source, weighted, {.size = {2, 1}}, 128);
    EXPECT_EQ(text_of(weighted), "04");
}
