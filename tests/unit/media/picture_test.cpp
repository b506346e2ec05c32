/*
 * Checks how pictures are decoded, how their size is queried from the header alone, and how they
 * are saved. Most files come from ImageMagick, under the name "picture" in the scratch directory;
 * others are built or patched byte by byte to reach a single rule. Decoded pixels are compared
 * with ImageMagick's or ffmpeg's, after hidden pixels are made equal where alpha matters. Saving
 * is judged the other way round, by letting those programs read the files.
 */
#include "media/picture/headers.h"
#include "media/picture/save.h"
#include "unit/media/media_fixture.h"

namespace {

using namespace std::string_view_literals;

using Picture = MediaTest;

// Must agree with the size in the command that make runs.
constexpr vqSize SIZE{21, 9};

// Hidden pixels have no colour that two decoders must agree on.
Pixels visible(Pixels pixels) {
    std::ranges::replace_if(
        pixels, [](uint32_t pixel) { return pixel >> 24 == 0; }, 0);
    return pixels;
}

Pixels shown_pixels(const vqDecodedPicture& picture) {
    Pixels pixels = codec_picture_pixels(picture);
    // Only a picture with a palette has pens, so others keep the alpha they came with. Without a
    // transparent pen no comparison holds, and each pixel becomes opaque.
    for (size_t i = 0; i < picture.pens.size(); ++i)
        pixels[i] |= picture.pens[i] == picture.transparent_pen ? 0 : 0xFF000000;
    return visible(pixels);
}

// Makes the file "picture" from a colourful one.
vqBytes make(const std::string& options_and_format) {
    // The fixed seed gives the same picture on each run. The argument must end with the format's
    // name, since ":picture" is put right behind it.
    run("convert +dither -size 21x9 -seed 3 plasma:red-blue -depth 8 -strip " + options_and_format +
        ":picture");
    return contents("picture");
}

// Alpha rises from one half in column 0 to full in column 20. The space at the end lets a format
// or another option follow.
const std::string FADING = "-alpha set -channel A -fx '(i+20)/40' +channel ";
const std::string HOLED = "-colors 7 -fill lime -draw 'point 2,2' -transparent lime ";

struct FormatCase {
    std::string options;
    std::string format;
    int32_t depth;
    // The largest difference allowed in a channel; 0 asks for the exact pixels.
    int tolerance = 0;
};

class PictureFormat : public MediaTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(PictureFormat, DecodesAsImageMagickDoesAndSurvivesDamage) {
    const auto& [options, format, depth, tolerance] = GetParam();
    vqBytes file = make(options + " " + format);
    const auto picture = codec_load_picture("picture");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size, SIZE);
    EXPECT_EQ(picture->depth, depth);
    // The conversion turns CMYK and grey files into the colours that our decoder is expected to
    // give.
    const Pixels expected = magick_pixels(format + ":picture -colorspace sRGB");
    EXPECT_LE(distance(shown_pixels(*picture), visible(expected)), tolerance);
    EXPECT_EQ(codec_query_picture(file)->size, SIZE);

    // Three bytes in front make the range start at offset 3.
    vqBytes applet = {'a', 'b', 'c'};
    applet.insert(applet.end(), file.begin(), file.end());
    store("applet", applet);
    const auto ranged =
        codec_load_picture(":::chunk3:" + std::to_string(file.size()) + "*p/applet");
    ASSERT_TRUE(ranged);
    EXPECT_EQ(shown_pixels(*ranged), shown_pixels(*picture));

    EXPECT_EQ(codec_decode_picture({file.data(), file.size() / 2}).error(), ERR_IMAGE_FORMAT);
    // No cut may hang a decoder. Some do without the last few bytes, but a PNG needs its end.
    for (size_t length = 0; length < file.size(); ++length) {
        const auto cut = codec_decode_picture({file.data(), length});
        // A cut PNG must fail at each length; for the other formats it is enough that the call
        // returns.
        EXPECT_TRUE(!cut || !format.starts_with("PNG")) << length;
    }
    // The result does not matter here. Each start of the file is copied to a vector of its own
    // length, so a memory checker can notice a read past the end.
    for (size_t length = 0; length < std::min<size_t>(file.size(), 48); ++length)
        std::ignore = codec_query_picture(vqBytes(file.begin(), file.begin() + length));
}

// The test library finds this by the type of its argument, so it must stay in the namespace of
// FormatCase.
void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.format; }

// A format may occur several times, so the index is added to keep the names unique, as in PNG_3.
INSTANTIATE_TEST_SUITE_P(
    All, PictureFormat,
    testing::ValuesIn<std::vector<FormatCase>>({
        {"", "PNG24", 24},
        {FADING, "PNG32", 32},
        {HOLED, "PNG8", 8},
        {"-monochrome -define png:color-type=0 -define png:bit-depth=1", "PNG", 1},
        {"-colorspace Gray -depth 4 -define png:color-type=0 -define png:bit-depth=4", "PNG", 4},
        {"-colorspace Gray -depth 8 -fill black -draw 'point 1,1' -transparent black "
         "-define png:color-type=0",
         "PNG", 32},
        {"-sampling-factor 1x1", "JPEG", 24, 2},
        {"-sampling-factor 1x1 -interlace Plane", "JPEG", 24, 2},
        {"-sampling-factor 1x1 -colorspace CMYK", "JPEG", 24, 3},
        {"", "BMP3", 24},
        {"", "BMP2", 24},
        {"-monochrome", "BMP3", 1},
        {"-colors 200 -type Palette -compress None", "BMP3", 8},
        {"-define tiff:endian=msb", "TIFF", 24},
        {FADING, "TIFF", 32, 1},
        {FADING + "-define webp:lossless=true", "WEBP", 32},
        {"", "WEBP", 24},
        {"", "PCX", 24},
        {"", "PPM", 24},
        {HOLED, "ICO", 32},
        {"-interlace GIF -colors 30", "GIF", 5},
        {HOLED, "GIF", 3},
    }),
    [](const auto& info) { return info.param.format + "_" + std::to_string(info.index); });

TEST_F(Picture, QoiNeedsItsEndMarker) {
    make("PNG24");
    run("ffmpeg -v error -i picture a.qoi");
    vqBytes file = contents("a.qoi");
    EXPECT_EQ(codec_decode_picture(file)->pixels, magick_pixels("picture"));
    // Half a file still has a valid header, so the error must come from the pixels or the missing
    // end.
    file.resize(file.size() / 2);
    EXPECT_EQ(codec_decode_picture(file).error(), ERR_IMAGE_FORMAT);
}

// A cut inside a chunk that may be skipped once made the decoder read its last bytes for ever.
TEST_F(Picture, PngNeedsItsEndChunk) {
    // The comment adds a chunk that is not needed for the pixels.
    run("convert -size 3x2 xc:red -set comment notes PNG24:picture");
    const vqBytes file = contents("picture");
    ASSERT_EQ(codec_decode_picture(file)->pixels, magick_pixels("picture"));
    // The cuts start behind the 8 bytes of the signature.
    for (size_t length = 8; length < file.size(); ++length)
        EXPECT_EQ(codec_decode_picture({file.data(), length}).error(), ERR_IMAGE_FORMAT) << length;
}

TEST_F(Picture, QueryTrustsTheHeader) {
    vqBytes file = make(FADING + "PNG32");
    // The signature, the chunk's length and its tag take 16 bytes, the sides 8 more and the bit
    // depth one, so the colour type is byte 25.
    file.resize(29); // up to the colour type, and three bytes more
    EXPECT_TRUE(codec_query_picture(file)->has_alpha);
    file[25] = 4; // grey with alpha
    EXPECT_FALSE(codec_query_picture(file)->has_alpha);
    // Now the colour type itself is cut off.
    file.resize(25);
    EXPECT_EQ(codec_query_picture(file).error(), ERR_IMAGE_FORMAT);

    file = make("BMP3");
    // A negative height marks a BMP stored from the top down; the query must still return 9.
    store_integer<uint32_t>(&file[22], -9, std::endian::little);
    EXPECT_EQ(codec_query_picture(file)->size, SIZE);

    file = make("JPEG");
    // The marker is followed by two bytes of length and one of precision, so the height is at + 5
    // and the width behind it. Both values exceed 32767 and would turn negative if read as signed.
    store_integer<uint32_t>(&file[text_of(file).find("\xFF\xC0") + 5], 0x80019000,
                            std::endian::big);
    EXPECT_EQ(codec_query_picture(file)->size, (vqSize{0x9000, 0x8001}));
}

TEST_F(Picture, QueryFindsHeadersOnlyInTheFirstKilobyte) {
    const auto query = [](vqBytes signature, size_t offset, const vqBytes& header) {
        vqBytes file(2048);
        std::ranges::copy(signature, file.begin());
        std::ranges::copy(header, file.begin() + offset);
        return codec_query_picture(file);
    };
    // The form's length, 0x7F8, is the 2048 bytes of the file less the 8 of its header.
    const vqBytes ilbm = {'F', 'O', 'R', 'M', 0, 0, 7, 0xF8, 'I', 'L', 'B', 'M'};
    const vqBytes bmhd = {'B', 'M', 'H', 'D', 0, 0, 0, 20, 0, 5, 0, 3};
    const vqBytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const vqBytes ihdr = {'I', 'H', 'D', 'R', 0, 0, 0, 5, 0, 0, 0, 3, 8, 6};
    // The 12 bytes given end at 1012 + 12 = 1024, exactly the limit; one byte further on they are
    // no longer found.
    EXPECT_EQ(query(ilbm, 1012, bmhd)->size, (vqSize{5, 3}));
    EXPECT_EQ(query(ilbm, 1013, bmhd).error(), ERR_IMAGE_FORMAT);
    // Here 14 bytes are needed, up to the colour type, so the last offset is 1010.
    EXPECT_TRUE(query(png, 1010, ihdr)->has_alpha);
    EXPECT_EQ(query(png, 1011, ihdr).error(), ERR_IMAGE_FORMAT);
}

TEST_F(Picture, QueryReadsTiffEntriesByTheirType) {
    vqBytes file = {'M', 'M', 0, 42, 0, 0, 0, 8, 0,    2,        //
                    1,   0,   0, 4,  0, 0, 0, 1, 0,    1, 0, 2,  // width, 32 bits
                    1,   1,   0, 3,  0, 0, 0, 1, 0x80, 0, 0, 0}; // height, 16 bits
    // The 16-bit height stands in the first half of its field. Read as 32 bits it would be
    // 0x80000000.
    EXPECT_EQ(codec_query_picture(file)->size, (vqSize{0x10002, 0x8000}));
    // Byte 9 is the number of entries, so the height is still in the file but no longer belongs to
    // the directory.
    file[9] = 1;
    EXPECT_EQ(codec_query_picture(file)->size, (vqSize{0x10002, 0}));
}

// Either side is enough for IsPicture, which leaves the other at 0; the decoder needs both.
TEST_F(Picture, QueryRecognisesATiffByEitherSide) {
    using Entries = std::vector<std::pair<uint16_t, uint16_t>>; // tags and 16-bit values
    const auto tiff = [](std::endian order, const Entries& entries) {
        constexpr uint16_t TYPE_SHORT = 3;
        vqByteWriter out;
        // The literals need their sv suffix, or the text would end at the zero byte inside.
        out.put(order == std::endian::big ? "MM\0*"sv : "II*\0"sv);
        out.integer<uint32_t>(8, order);
        out.integer<uint16_t>(entries.size(), order);
        for (const auto& [tag, value] : entries) {
            out.integer(tag, order);
            out.integer(TYPE_SHORT, order);
            out.integer<uint32_t>(1, order);
            out.integer(value, order);
            // An entry's value field has four bytes, and a 16-bit value fills the first two in
            // either byte order.
            out.zeros(2);
        }
        out.zeros(4); // no further directory
        return out.bytes;
    };
    const struct {
        // Tags 256 and 257 are width and height. Tag 259 is neither and has to be passed over.
        Entries entries;
        std::optional<vqSize> size;
    } cases[] = {
        {{{256, 12}}, vqSize{12, 0}},
        {{{259, 1}, {257, 7}}, vqSize{0, 7}},
        {{}, std::nullopt}, // for the decoder, which refuses it
    };
    for (const std::endian order : {std::endian::big, std::endian::little})
        for (const auto& [entries, size] : cases) {
            const vqBytes file = tiff(order, entries);
            const auto query = codec_query_picture(file);
            EXPECT_EQ(query ? std::optional(query->size) : std::nullopt, size) << file[0];
            // No case has both sides, so the decoder must refuse each of them.
            EXPECT_FALSE(codec_read_declaration(file, vqHostPictureFormat::TIFF));
        }
}

TEST_F(Picture, AnAbsurdSizeIsOutOfMemory) {
    using std::endian;
    // Width and height are neighbours in these headers, so the same word is written twice.
    const auto with_words = [](vqBytes file, size_t offset, uint32_t word, endian order) {
        store_integer(&file[offset], word, order);
        store_integer(&file[offset + 4], word, order);
        return file;
    };
    vqBytes jpeg = make("JPEG");
    store_integer<uint32_t>(&jpeg[text_of(jpeg).find("\xFF\xC0") + 5], 0x50005000, endian::big);
    vqBytes gif = make("GIF");
    // In a GIF both sides share one 32-bit word, which makes it 20480 x 20480.
    store_integer<uint32_t>(&gif[6], 0x50005000, endian::little);
    const vqByteView pnm = bytes_of("P6 # a comment\n20000 20000 255 ");

    // These files hold far too little data for such sizes, so the size has to be judged before the
    // data is missed.
    for (const vqBytes& file : {with_words(make("PNG24"), 16, 20000, endian::big),
                                with_words(make("BMP3"), 18, INT32_MAX, endian::little), jpeg, gif,
                                vqBytes(pnm.begin(), pnm.end())})
        EXPECT_EQ(codec_decode_picture(file).error(), ERR_OUT_OF_MEMORY) << file[0];
}

TEST_F(Picture, LoadsFromARangeAndNamesAFileThatFails) {
    const std::string length = std::to_string(make("PNG24").size());
    // The first echo writes five bytes with its line end, which is the offset used below.
    run("(echo 1234; cat picture; echo rest) > applet");
    EXPECT_EQ(codec_load_picture(":::chunk5:" + length + "*a.png/applet")->size, SIZE);
    // Read from its start, the file begins with the digits and is no picture.
    EXPECT_EQ(codec_load_picture("applet").error(), ERR_IMAGE_FORMAT);
    EXPECT_EQ(rt_error_text_buf(), "applet");
    EXPECT_EQ(codec_query_picture_file("missing").error(), ERR_READ_FILE);
    EXPECT_EQ(rt_error_text_buf(), "missing");
}

TEST_F(Picture, SavedFilesHoldThePixels) {
    const Pixels pixels = noise(SIZE.area());
    ASSERT_EQ(codec_save_bmp("a.bmp", {pixels, SIZE}), VQ_OK);
    ASSERT_EQ(codec_save_png("a.png", {pixels, SIZE}, false), VQ_OK);
    ASSERT_EQ(codec_save_png("alpha.png", {pixels, SIZE}, true), VQ_OK);
    ASSERT_EQ(iff_save_ilbm("a.iff", {pixels, SIZE}), VQ_OK);

    EXPECT_EQ(without_alpha(magick_pixels("a.bmp")), without_alpha(pixels));
    // 54 bytes of header, then 9 rows of 21 * 3 = 63 bytes, each padded to 64.
    EXPECT_EQ(contents("a.bmp").size(), 54 + 64 * 9);
    // The alpha of the noise must be dropped here, as both files read back opaque.
    EXPECT_EQ(magick_pixels("a.png"), magick_pixels("a.bmp"));
    EXPECT_EQ(magick_pixels("alpha.png"), pixels);
    EXPECT_EQ(ffmpeg_pixels("-i a.iff"), without_alpha(pixels));
    EXPECT_EQ(codec_load_picture("a.iff")->pixels, magick_pixels("a.bmp"));
}

TEST_F(Picture, SavedJpegHasTheQuality) {
    const vqSize size{200, 150}; // more than one block of output
    const Pixels pixels = magick_pixels("-size 200x150 radial-gradient:orange-teal");
    ASSERT_EQ(codec_save_jpeg("a.jpg", {pixels, size}, 97), VQ_OK);
    EXPECT_GT(contents("a.jpg").size(), 4096);
    // ImageMagick works the quality out from the quantization tables in the file.
    EXPECT_EQ(run("identify -format %Q a.jpg"), "97");
    EXPECT_LE(distance(magick_pixels("a.jpg"), pixels), 6);
}

TEST_F(Picture, SavingReportsFailures) {
    // There are enough pixels for the row of 65536 at the end; the 4 x 4 picture uses the first
    // 16.
    const Pixels pixels = noise(65536);
    const vqPixelRows picture{pixels, {4, 4}};
    for (const std::string_view name : {FULL_DISK, std::string_view("nowhere/a")}) {
        // Emptied first, so that the name found afterwards was set by this round's call and not
        // left from the last.
        rt_set_error_text("");
        EXPECT_EQ(codec_save_bmp(name, picture), ERR_WRITE_FILE);
        EXPECT_EQ(rt_error_text_buf(), name);
        EXPECT_EQ(codec_save_png(name, picture, true), ERR_WRITE_FILE);
        EXPECT_EQ(codec_save_jpeg(name, picture, 90), ERR_WRITE_FILE);
        EXPECT_EQ(iff_save_ilbm(name, picture), ERR_WRITE_FILE);
    }
    EXPECT_EQ(codec_save_png("empty", {}, false), ERR_OUT_OF_MEMORY);
    EXPECT_EQ(codec_save_jpeg("empty", {}, 90), ERR_OUT_OF_MEMORY);
    // The width has only 16 bits in the file. It is refused before the file is created, so nothing
    // is left behind.
    EXPECT_EQ(iff_save_ilbm("wide", {pixels, {65536, 1}}), ERR_WRONG_USAGE);
    EXPECT_FALSE(std::filesystem::exists("wide"));
}

} // namespace
