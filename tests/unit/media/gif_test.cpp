/*
 * Checks the GIF reader, the LZW decoder and the GIF writer against other programs and against
 * pixels worked out by hand. Reading tests take files from ImageMagick and ffmpeg or assemble them
 * block by block with a small builder, then go straight to gif_parse. Writing tests store a.gif in
 * the scratch directory and keep the colours they asked for, which other programs or our own
 * reader must find again. File names are reused, so a new file replaces the one before it.
 */
#include "media/anim/readers.h"
#include "media/gif/blocks.h"
#include "media/gif/writer.h"
#include "unit/media/media_fixture.h"

namespace {

using Gif = MediaTest;
using enum vqGIFDisposal;
using enum vqGIFLastColor;

constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, WHITE = 0xFFFFFF;

// Our own reader, without the second chance that anim_open gives.
std::unique_ptr<vqAnimFile> parse(const std::string& name) { return gif_parse(*file_open(name)); }

// A screen of 3 x 1 with the colours red, green, blue and white; the background is green.
struct Builder : vqByteWriter {
    Builder() {
        put("GIF87a");
        // The flags 0x81 announce a global table of four colours, as the low bits 1 mean 2 to the
        // power 1 + 1. The 1 after them is the background index, and twelve colour bytes must
        // follow.
        put(vqBytes{3, 0, 1, 0, 0x81, 1, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    }

    Builder& image(uint8_t left, const vqBytes& indices, vqGIFDisposal disposal = Keep,
                   std::optional<uint8_t> transparent = {}) {
        // Bit 0 tells that the transparent index counts. The disposal sits from bit 2 up, so the
        // enum's values must be the numbers that GIF itself uses.
        const uint8_t packed = static_cast<uint8_t>(disposal) << 2 | transparent.has_value();
        put(vqBytes{0x21, 0xF9, 4, packed, 7, 0, transparent.value_or(0), 0});
        // Left and width fill only the low byte of their 16-bit fields. The last 2 is the LZW code
        // size and must match the one given to the encoder below.
        put(vqBytes{0x2C, left, 0, 0, 0, static_cast<uint8_t>(indices.size()), 0, 1, 0, 0, 2});
        gif_lzw_encode(*this, indices, 2);
        return *this;
    }

    std::unique_ptr<vqAnimFile> open() const {
        store("built.gif", bytes);
        return parse("built.gif");
    }
};

TEST_F(Gif, ReadsWhatOtherProgramsWrite) {
    const std::string frames =
        "convert +dither -size 90x70 -seed 1 -delay 7 -dispose None plasma: ";
    const std::string patches = " -size 9x7 -page +3+4 plasma: -page +6+5 plasma: -page +80+1 "
                                "xc:red a.gif";
    for (const std::string& command :
         {frames + "-interlace GIF" + patches, frames + "-dispose Previous" + patches,
          frames + patches +
              " && convert +dither a.gif -coalesce -layers OptimizeTransparency a.gif",
          std::string("ffmpeg -v error -y -f lavfi -i testsrc=64x48:100/7 -frames 4 a.gif")}) {
        SCOPED_TRACE(command);
        run(command);
        const auto file = parse("a.gif");
        ASSERT_TRUE(file);
        // GIF counts in hundredths of a second, so 7 becomes 70 ms; ffmpeg gets there by its rate
        // of 100/7.
        EXPECT_EQ(anim_file_frame_delay(*file, 2), 70);
        expect_frames(*file, without_alpha(magick_pixels("a.gif -coalesce")));
    }
}

TEST_F(Gif, DisposalToBackgroundShowsTheBackgroundOrTheTransparentColor) {
    run("convert +dither xc:red xc:blue +append -page +1+0 xc:lime -background blue "
        "-set dispose Background a.gif");
    expect_frames(*parse("a.gif"), {RED, BLUE, BLUE, GREEN});

    Builder gif;
    // The first image has a transparent index, so white, the colour of that index, stands for the
    // background and also fills the image's place when it is disposed of. The second has none, so
    // its two pixels turn green before the third image sets the last pixel red.
    gif.image(0, {0, 3}, Background, 3).image(0, {2, 2}, Background).image(2, {0}).image(0, {2});
    expect_frames(*gif.open(),
                  {RED, WHITE, WHITE, BLUE, BLUE, WHITE, GREEN, GREEN, RED, BLUE, GREEN, RED});
}

TEST_F(Gif, ImagesAreClippedAndOnlyAFullOneIsAKeyFrame) {
    Builder gif;
    // The second image starts at 1 and loses its last pixel; Previous then brings the red back.
    // The third lies wholly off the screen and changes nothing.
    gif.image(0, {0, 0, 0}).image(1, {2, 3, 2}, Previous).image(9, {3}, Background);
    // The first image here is as wide as the screen but shifted, so two red pixels from earlier
    // frames still show. Decoding must not start at it, which the leaps in expect_frames would
    // reveal.
    gif.image(2, {3, 2, 2}).image(0, {2, 2, 2});
    expect_frames(*gif.open(), {RED, RED, RED, RED, BLUE, WHITE, RED, RED, RED, RED, RED, WHITE,
                                BLUE, BLUE, BLUE});
}

TEST_F(Gif, PaddingAfterAnImageIsNotTakenForBlocks) {
    Builder gif;
    gif.image(0, {0, 0, 0}).bytes.pop_back();
    // With the terminator gone, the 3 is the length of one more data block, and the three block
    // markers are its contents.
    gif.put(vqBytes{3, GIF_TRAILER, GIF_IMAGE, GIF_EXTENSION, 0});
    gif.image(0, {2}).bytes.pop_back(); // and the file may end without its terminators
    expect_frames(*gif.open(), {RED, RED, RED, BLUE, RED, RED});
}

// With or without its trailer.
TEST_F(Gif, AScreenWithoutImagesHasNoFrames) {
    Builder gif;
    for (const bool ends : {true, false}) {
        if (ends)
            gif.u8(GIF_TRAILER);
        const std::unique_ptr<vqAnimFile> file = gif.open();
        ASSERT_TRUE(file);
        EXPECT_EQ(file->size, (vqSize{3, 1}));
        EXPECT_EQ(file->frame_count, 0);
        EXPECT_EQ(anim_decode_frame(*file, 0).error(), ERR_LOAD_FRAME);
        EXPECT_EQ(anim_file_frame_delay(*file, 0), 0);
        // The first round takes the trailer off again for the second; after the second round the
        // lost byte no longer matters.
        gif.bytes.pop_back();
    }
}

TEST_F(Gif, DamagedFilesAreRefused) {
    Builder gif;
    gif.image(0, {0, 1, 2});
    const size_t first_end = gif.bytes.size();
    // The size is read after the image is appended, because the object of a call is evaluated
    // before its arguments. Two bytes go, as a missing terminator alone would be accepted.
    gif.image(0, {2, 1, 0}).bytes.resize(gif.bytes.size() - 2);
    // The control extension before the second image is 8 bytes long, so at first_end + 8 the file
    // ends on a whole block and still has its first frame.
    for (; gif.bytes.size() > first_end; gif.bytes.pop_back())
        EXPECT_EQ(gif.open() != nullptr, gif.bytes.size() == first_end + 8) // between two blocks
            << gif.bytes.size();
}

TEST(GifLzw, DecodesCodesAndRefusesBadOnes) {
    // 0261 holds the codes 1, 6 and 2. Code 6 is used in the step that defines it, as the last
    // string plus its own first index: 1, then 1 1, then 2.
    const auto decode = [](uint16_t three_bit_codes, int count) {
        vqByteWriter codes;
        codes.le16(three_bit_codes);
        return gif_lzw_decode(codes.bytes, 2, count, vqLZWFullTable::Damaged);
    };
    // In octal, the first code rightmost: 4 clears, 5 ends, and 6 is the first string.
    EXPECT_EQ(decode(0261, 4), (vqBytes{1, 1, 1, 2}));
    EXPECT_EQ(decode(03414, 2), (vqBytes{1, 3}));
    // Code 6 straight after a clear has no earlier string to build on.
    EXPECT_FALSE(decode(064, 1));
    // Code 7 comes while 6 is the next free one.
    EXPECT_FALSE(decode(071, 2));
    // The end code arrives after one index of two.
    EXPECT_FALSE(decode(051, 2));
    EXPECT_FALSE(decode(0, 1'000'000'000));

    const vqBytes never_cleared(7000); // zeros are codes of any width
    // Codes 0 to 257 are taken at the start, which leaves 3838 free up to 4095. The first code
    // adds no string and each later one adds one, so 3839 codes just fill the table and the next
    // finds it full.
    EXPECT_TRUE(gif_lzw_decode(never_cleared, 8, 3839, vqLZWFullTable::Damaged));
    EXPECT_FALSE(gif_lzw_decode(never_cleared, 8, 3840, vqLZWFullTable::Damaged));
    EXPECT_TRUE(gif_lzw_decode(never_cleared, 8, 4000, vqLZWFullTable::Allowed));
}

// Writes "a.gif", and returns the colours of all its frames.
Pixels write(vqSize size, const std::vector<vqGIFIndexedFrame>& frames) {
    vqGIFWriterPtr writer = *gif_open_writer("a.gif", size);
    Pixels pixels;
    for (const vqGIFIndexedFrame& frame : frames) {
        EXPECT_EQ(gif_write_frame(*writer, frame), VQ_OK);
        for (const uint8_t index : frame.indices)
            pixels.push_back(frame.colors[index]);
    }
    EXPECT_EQ(gif_close_writer(std::move(writer)), VQ_OK);
    return pixels;
}

TEST_F(Gif, WritesStillPicturesOfAnyColorCountWithoutHoles) {
    const vqSize size{150, 120}; // fills the code table several times
    for (const uint32_t count : {1, 2, 3, 17, 256}) {
        const Pixels colors = without_alpha(noise(count));
        vqBytes indices;
        for (const uint32_t value : noise(size.area()))
            indices.push_back(value % count);
        const Pixels expected = write(size, {{indices, colors, Opaque}});
        // A hole would let the pink through.
        EXPECT_EQ(without_alpha(magick_pixels("a.gif -background pink -flatten")), expected);
        EXPECT_EQ(frame_of(*parse("a.gif"), 0), expected);
    }
}

TEST_F(Gif, OptimizedFramesShowEveryChange) {
    const Pixels colors = {RED, GREEN, BLUE, 0};
    const Pixels swapped = {GREEN, RED, BLUE, 0};
    // The swapped table gives red another index and green the index of red, so a writer that
    // compared indices instead of colours would go wrong both ways.
    const vqBytes red(6, 0), red_swapped(6, 1), green_swapped(6, 0);
    const vqBytes dot = {1, 1, 1, 1, 2, 1}, dots = {0, 2, 0, 0, 0, 2};
    const Pixels expected = write({3, 2}, {{red, colors, Unchanged, 1234, true},
                                           {dot, swapped, Unchanged, 0, true},
                                           {dot, swapped, Unchanged, 0, true},
                                           {green_swapped, swapped, Unchanged, 0, true},
                                           {red_swapped, swapped, Unchanged, 0, false},
                                           {dots, colors, Unchanged, 0, true},
                                           {dots, colors, Transparent, 0, true},
                                           {dots, colors, Unchanged, 0, true}});
    EXPECT_EQ(without_alpha(magick_pixels("a.gif -coalesce")), expected);
    EXPECT_EQ(ffmpeg_pixels("-i a.gif"), expected);
    // 1234 ms are cut to 123 hundredths. The dot changes only pixel 1,1, hence 1x1+1+1, and the
    // two dots span 2x2+1+0. A frame without changes still gets an image.
    EXPECT_EQ(run("identify -format '%wx%h%O %T,' a.gif"),
              "3x2+0+0 123,1x1+1+1 0,2x1+0+0 0,3x2+0+0 0,3x2+0+0 0,2x2+1+0 0,3x2+0+0 0,3x2+0+0 0,");
}

TEST_F(Gif, WritesHolesAndPicturesOnePixelWide) {
    const Pixels colors = {RED, GREEN};
    const vqBytes upper = {0, 1}, lower = {1, 0}, both = {0, 0};
    write({1, 2}, {{upper, colors, Transparent, 0, true},
                   {lower, colors, Transparent, 0, true},
                   {both, colors, Unchanged, 0, true},
                   {both, colors, Unchanged, 0, true}});
    // Each blue is a hole. The second frame has one where the first was red, so the first must be
    // cleared away before it.
    EXPECT_EQ(without_alpha(magick_pixels("a.gif -coalesce -background blue -alpha remove")),
              (Pixels{RED, BLUE, BLUE, RED, RED, RED, RED, RED}));
}

TEST_F(Gif, WriterReportsFailures) {
    // A side must fit 16 bits, and this is refused before a file is created.
    EXPECT_EQ(gif_open_writer("a.gif", {1, 65536}).error(), ERR_WRONG_USAGE);
    EXPECT_FALSE(std::filesystem::exists("a.gif"));
    EXPECT_EQ(gif_open_writer("nowhere/a.gif", {1, 1}).error(), ERR_WRITE_FILE);

    // The header is written at once, so a full disk shows before the first frame.
    EXPECT_EQ(gif_open_writer(FULL_DISK, {1, 1}).error(), ERR_WRITE_FILE);
    EXPECT_EQ(rt_error_text_buf(), FULL_DISK);
}

} // namespace
