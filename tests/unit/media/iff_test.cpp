/*
 * Checks the readers and the writer for IFF pictures and ANIM animations. Small helpers nest byte
 * vectors into chunks and forms, so a test can spell out a whole file, including a damaged one.
 * Pictures go through codec_load_picture or codec_decode_picture, animations through
 * iff_anim_open, and the pixels are compared with ffmpeg's or with values worked out by hand. The
 * last tests use anim_open on files that iff_anim_open refuses or that have 24 planes, where
 * ffmpeg takes over.
 */
#include "media/anim/readers.h"
#include "media/codec/encoders.h"
#include "unit/media/media_fixture.h"

namespace {

using Iff = MediaTest;

// Bits of the CAMG chunk, which holds the Amiga's display mode.
constexpr uint32_t HALF_BRIGHT = 0x80, HAM = 0x800;

vqBytes joined(const std::vector<vqBytes>& parts) {
    vqByteWriter out;
    for (const vqBytes& part : parts)
        out.put(part);
    return out.bytes;
}

vqBytes word(uint32_t value) {
    vqByteWriter out;
    out.be32(value);
    return out.bytes;
}

vqBytes chunk(std::string_view id, const vqBytes& body) {
    // The length leaves out the zero byte that pads an odd body, so a body of 5 bytes says 5 but
    // takes 14 with its header. Without the padding the next chunk would start at an odd offset.
    return joined({{id.begin(), id.end()}, word(body.size()), body, vqBytes(body.size() % 2)});
}

vqBytes form(std::string_view type, const std::vector<vqBytes>& chunks) {
    // The length of a form includes its four type letters.
    return chunk("FORM", joined({{type.begin(), type.end()}, joined(chunks)}));
}

vqBytes bmhd(vqSize size, uint8_t planes, uint8_t masking = 0, uint8_t packed = 0) {
    // These 20 bytes hold width and height as 16 bits each, the position, then planes, masking and
    // compression. The 0, 5 is the transparent pen, which counts only when masking is 2.
    return chunk("BMHD", joined({word(size.width << 16 | size.height),
                                 word(0),
                                 {planes, masking, packed, 0, 0, 5, 1, 1},
                                 word(0)}));
}

// One row of up to 16 pixels, not packed.
vqBytes body(const vqBytes& pens, int planes) {
    // Each plane's row is rounded up to 16 bits, and the leftmost pixel is the highest bit. Pen 5
    // in 4 planes sets 0x80 in the first byte of planes 0 and 2.
    vqBytes bytes(2 * planes);
    for (int plane = 0; plane < planes; ++plane)
        for (size_t x = 0; x < pens.size(); ++x)
            bytes[2 * plane + x / 8] |= (pens[x] >> plane & 1) << (7 - x % 8);
    return chunk("BODY", bytes);
}

// Rows of pens, or of colours for 24 planes, not packed.
vqBytes planar_body(const Pixels& values, vqSize size, int planes) {
    // A width of 19 needs 4 bytes per plane. All planes of a row come before the next row, so the
    // plane's place is counted inside the row.
    const size_t row_bytes = (size.width + 15) / 16 * 2;
    vqBytes bytes(row_bytes * planes * size.height);
    for (int32_t y = 0; y < size.height; ++y)
        for (int plane = 0; plane < planes; ++plane)
            for (int32_t x = 0; x < size.width; ++x)
                bytes[(y * planes + plane) * row_bytes + x / 8] |=
                    (values[y * size.width + x] >> plane & 1) << (7 - x % 8);
    return chunk("BODY", bytes);
}

vqBytes anhd(uint8_t operation, uint32_t ticks, uint8_t interleave) {
    // The gaps put the ticks at offset 14 and the interleave at 18, in a header of 40 bytes.
    return chunk("ANHD",
                 joined({{operation}, vqBytes(13), word(ticks), {interleave}, vqBytes(21)}));
}

// A frame that changes plane 0.
vqBytes delta_frame(const vqBytes& columns, const vqBytes& header = anhd(5, 5, 0),
                    const vqBytes& more = {}) {
    // The data starts with 16 offsets of 4 bytes. The first points just past them, to the columns
    // of plane 0; a zero leaves its plane unchanged. A column is one byte wide and begins with its
    // number of operations, so a row of two bytes needs two such lists.
    return form("ILBM", {header, more, chunk("DLTA", joined({word(64), vqBytes(60), columns}))});
}

// One plane of 8 x 3 pixels, all clear; a set bit is blue 1.
vqBytes key_frame(const vqBytes& more = {}) {
    // The BODY is 6 bytes because each row of 8 pixels is padded to two bytes; that is why the
    // deltas below end with an empty second column.
    return form("ILBM", {bmhd({8, 3}, 1), anhd(0, 6, 0), chunk("CMAP", {0, 0, 0, 0, 0, 1}), more,
                         chunk("BODY", vqBytes(6))});
}

Pixels bits_of(const vqBytes& rows, uint32_t color = 1) {
    Pixels pixels;
    for (const uint8_t row : rows)
        for (int bit = 7; bit >= 0; --bit)
            pixels.push_back((row >> bit & 1) * color);
    return pixels;
}

// Our own reader, without the second chance that anim_open gives.
std::unique_ptr<vqAnimFile> open_anim(const std::vector<vqBytes>& frames) {
    store("a.anim", form("ANIM", frames));
    return iff_anim_open(*file_open("a.anim"));
}

TEST_F(Iff, PackedPlanesWithAMaskDecodeAsFfmpegDoes) {
    // 17 pixels take 4 bytes per plane, and the mask follows the two planes as a third. A count n
    // up to 127 copies n + 1 bytes, 0xFD repeats the next byte 4 times, and 0x80 does nothing.
    const vqBytes row = {2,    0x11, 0x22, 0x80, 0x80, 0, 0x44, // a literal, nothing, a literal
                         0xFD, 0xF0, 0xFD, 0xFF};               // plane 1 and the mask: runs
    const vqBytes other = {0xFD, 0x0F, 3, 1, 2, 3, 4, 0xFD, 0xFF};
    store("a.iff", form("ILBM", {bmhd({17, 2}, 2, 1, 1),
                                 chunk("CMAP", {1, 2, 3, 40, 50, 60, 7, 8, 9, 200, 100, 0}),
                                 chunk("BODY", joined({row, other}))}));
    const auto picture = codec_load_picture("a.iff");
    ASSERT_TRUE(picture);
    // The mask is not counted as a plane of the depth.
    EXPECT_EQ(picture->depth, 2);
    EXPECT_FALSE(picture->transparent_pen);
    EXPECT_EQ(codec_picture_pixels(*picture), ffmpeg_pixels("-i a.iff"));
}

TEST_F(Iff, SpecialModesDifferBetweenPicturesAndAnimations) {
    const struct {
        uint8_t planes;
        uint32_t mode;
        // Half-bright pen 33 is pen 1 at half strength, and pen 2 lies past the two colours given,
        // so it is black. In HAM the top two bits choose: 0 takes a palette colour, 1 sets blue, 2
        // red and 3 green, while the other channels stay as in the pixel to the left.
        vqBytes pens;
        // A picture's row starts from colour 0, an animation's from black. For HAM6, 0x1F sets
        // blue to 0xF: the picture cuts 0x123456 to four bits a channel and doubles them to
        // 0x1133FF, the animation gives 0xF0. For HAM8, the picture keeps the low two bits of the
        // old channel, so 0x56 becomes 0xFE, while the animation clears them to 0xFC.
        Pixels picture, animation;
    } cases[] = {
        {6, HALF_BRIGHT, {1, 33, 2}, {0xFF8001, 0x7F4000, 0}, {0xFF8001, 0x7F4000, 0}},
        {6, HAM, {0x1F, 0x2A, 0x35}, {0x1133FF, 0xAA33FF, 0xAA55FF}, {0xF0, 0xA000F0, 0xA050F0}},
        {8, HAM, {0x7F, 1, 0x81}, {0x1234FE, 0xFF8001, 0x078001}, {0xFC, 0xFF8001, 0x048001}},
        // A picture is HAM8 only at 8 planes, an animation above 6.
        {7, HAM, {0x5F, 0x6A, 0x75}, {0x1133FF, 0xAA33FF, 0xAA55FF}, {0x7C, 0xA8, 0xD4}},
    };
    for (const auto& [planes, mode, pens, picture, animation] : cases) {
        const vqBytes file =
            form("ILBM", {bmhd({3, 1}, planes), chunk("CMAP", {0x12, 0x34, 0x56, 255, 128, 1}),
                          chunk("CAMG", word(mode)), body(pens, planes)});
        EXPECT_EQ(codec_picture_pixels(*codec_decode_picture(file)), picture);
        // The empty delta is there because an animation of one frame is refused.
        EXPECT_EQ(frame_of(*open_anim({file, delta_frame({0, 0})}), 0), animation);
    }
}

TEST_F(Iff, PicturesDecodeAsFfmpegDoesFromAFileAndFromARange) {
    constexpr vqSize SIZE{19, 3};
    const struct {
        int planes;
        uint32_t mode;
    } cases[] = {{5, 0}, {6, HALF_BRIGHT}, {8, 0}, {24, 0}};
    for (const auto& [planes, mode] : cases) {
        Pixels values = noise(SIZE.area(), planes);
        for (uint32_t& value : values)
            value &= (1u << planes) - 1;
        // Half-bright has 32 real colours and derives the other 32; 24 planes hold colours
        // directly and need no map.
        vqBytes colours(3 * (planes == 6 ? 32 : planes > 8 ? 0 : 1 << planes));
        std::ranges::transform(noise(colours.size(), 7), colours.begin(),
                               [](uint32_t word) { return word >> 24; });
        const vqBytes file =
            form("ILBM", {bmhd(SIZE, planes), colours.empty() ? vqBytes() : chunk("CMAP", colours),
                          chunk("CAMG", word(mode)), planar_body(values, SIZE, planes)});
        store("a.iff", file);
        // The picture starts at offset 3 and is followed by a stray byte, so the range must be
        // kept at both ends.
        store("applet", joined({{'x', 'y', 'z'}, file, {'!'}}));
        const Pixels expected = ffmpeg_pixels("-i a.iff");
        const std::string range = ":::chunk3:" + std::to_string(file.size()) + "*a.iff/applet";
        for (const std::string& name : {std::string("a.iff"), range}) {
            const auto picture = codec_load_picture(name);
            ASSERT_TRUE(picture) << name;
            EXPECT_EQ(picture->depth, planes);
            EXPECT_EQ(without_alpha(codec_picture_pixels(*picture)), expected) << planes;
        }
    }
}

TEST_F(Iff, PictureHeadersAreChecked) {
    // By default the data is one row of one pixel with pen 5, enough for 1 x 1 in 4 planes but not
    // for two rows.
    const auto decode = [](const vqBytes& header, const vqBytes& data = body({5}, 4)) {
        return codec_decode_picture(form("ILBM", {header, data}));
    };
    EXPECT_EQ(decode(bmhd({1, 1}, 4, 2))->transparent_pen, 5);
    EXPECT_EQ(decode(bmhd({1, 2}, 4)).error(), ERR_IMAGE_FORMAT);
    EXPECT_EQ(decode(bmhd({0, 1}, 4)).error(), ERR_IMAGE_FORMAT);
    EXPECT_EQ(decode(bmhd({1, 1}, 9), body({}, 9)).error(), ERR_IMAGE_FORMAT);
    EXPECT_EQ(decode(bmhd({1, 1}, 4), {}).error(), ERR_IMAGE_FORMAT);
    // The size is judged before the data, which is far too short as well.
    EXPECT_EQ(decode(bmhd({30000, 30000}, 4)).error(), ERR_OUT_OF_MEMORY);
    // A run that overshoots its row.
    EXPECT_EQ(decode(bmhd({1, 1}, 1, 0, 1), chunk("BODY", {0x81, 0xFF}))->pens, vqBytes{1});
}

TEST(IffWriter, PacksRowsIntoRunsAndLiterals) {
    // The colour 0x010000 sets the lowest bit of red, which is the first plane stored, so the bits
    // of the row come out there unchanged. The 48 bytes skipped are 12 of form, 28 of BMHD and 8
    // of BODY header.
    const auto first_plane = [](const vqBytes& row) {
        const Pixels pixels = bits_of(row, 0x010000);
        const vqBytes file = iff_ilbm_encode({pixels, {static_cast<int32_t>(pixels.size()), 1}});
        EXPECT_EQ(vqBytes(&file[4], &file[8]), word(file.size() - 8));
        EXPECT_EQ(file.size() % 2, 0);
        return vqBytes(file.begin() + 48, file.end());
    };
    vqBytes alternating;
    for (int i = 0; i < 130; ++i)
        alternating.push_back(i % 2);
    // A pair starts a run at the beginning of a row but stays inside a literal, as 2 2 does. 0x81
    // repeats 128 times, the most one run can hold, and 0xB9 repeats the other 72. A literal also
    // ends at 128 bytes.
    const std::pair<vqBytes, vqBytes> cases[] = {
        {{0x80, 0}, {1, 0x80, 0}},
        {{7, 7, 1, 2, 2, 3, 3, 3}, {0xFF, 7, 2, 1, 2, 2, 0xFE, 3}},
        {vqBytes(200, 9), {0x81, 9, 0xB9, 9}},
        {alternating, joined({{127}, {&alternating[0], &alternating[128]}, {1, 0, 1}})},
    };
    for (const auto& [row, packed] : cases) {
        vqBytes written = first_plane(row);
        // The other planes follow, so only the start is compared.
        written.resize(packed.size());
        EXPECT_EQ(written, packed);
    }
}

TEST_F(Iff, DeltasChangeTheFrameTwoBack) {
    // Frame 2 starts again from the clear frame 0 and skips one row, giving 0, 1, 2. Frame 3
    // builds on frame 1 and replaces its last row: 0xAA, 0xAA, 0xFF. The empty frame 4 equals
    // frame 2.
    const auto file =
        open_anim({key_frame(), delta_frame({1, 0, 3, 0xAA, 0}), // a run
                   delta_frame({2, 1, 0x82, 1, 2, 0}),           // a skip, unique bytes
                   delta_frame({2, 2, 0x81, 0xFF, 0}), delta_frame({0, 0}, anhd(5, 1, 0))});
    ASSERT_TRUE(file);
    EXPECT_EQ(anim_file_frame_delay(*file, 0), 100);
    // A delta frame's delay is known only once it has been decoded; the first frame's is known at
    // once.
    EXPECT_EQ(anim_file_frame_delay(*file, 1), 0);
    const Pixels all = bits_of({0, 0, 0, 0xAA, 0xAA, 0xAA, 0, 1, 2, 0xAA, 0xAA, 0xFF, 0, 1, 2});
    expect_frames(*file, all);
    EXPECT_EQ(ffmpeg_pixels("-i a.anim"), all);
    // Ticks are sixtieths of a second, rounded down to milliseconds: 5 give 83 and 1 gives 16.
    EXPECT_EQ(anim_file_frame_delay(*file, 1), 83);
    EXPECT_EQ(anim_file_frame_delay(*file, 4), 16);
}

TEST_F(Iff, InterleaveOneIsAnExclusiveOrAndPalettesRewind) {
    const auto file = open_anim(
        {key_frame(), delta_frame({1, 0, 200, 0x0F, 0}, anhd(5, 1, 1)), // past the last row
         delta_frame({1, 0x81, 0xFF, 0}, anhd(5, 1, 1), chunk("CMAP", {0, 0, 0, 0, 0, 9}))});
    Pixels all = bits_of({0, 0, 0, 0x0F, 0x0F, 0x0F});
    // Frame 2 flips the first row of frame 1, 0x0F, with 0xFF into 0xF0. It also brings a new
    // blue, which must be undone when expect_frames goes back.
    std::ranges::copy(bits_of({0xF0, 0x0F, 0x0F}, 9), std::back_inserter(all));
    expect_frames(*file, all);
}

TEST_F(Iff, ABadFrameFailsAlsoThoseAfterIt) {
    const vqBytes good = delta_frame({1, 0x81, 1, 0});
    // In turn: another operation, no ANHD, an operation that wants more bytes than are left, and
    // no DLTA.
    for (const vqBytes& bad : {delta_frame({0, 0}, anhd(7, 1, 0)), delta_frame({0, 0}, {}),
                               delta_frame({9, 0xFF}), form("ILBM", {anhd(5, 1, 0)})}) {
        const auto file = open_anim({key_frame(), good, bad, good});
        // Frame 3 would change frame 1, which is good, yet it fails because the frame between them
        // does.
        EXPECT_EQ(anim_decode_frame(*file, 3).error(), ERR_LOAD_FRAME);
        EXPECT_EQ(anim_decode_frame(*file, 2).error(), ERR_LOAD_FRAME);
        EXPECT_EQ(frame_of(*file, 1), bits_of({1, 0, 0}));
    }
}

TEST_F(Iff, FramesAreCountedUnlessDeclared) {
    const vqBytes delta = delta_frame({0, 0});
    const auto count = [](const std::vector<vqBytes>& frames) {
        // A refused file counts as 0.
        const auto file = open_anim(frames);
        return file ? file->frame_count : 0;
    };
    vqBytes wrong_size = key_frame();
    // The first form now claims 6 bytes of the next one.
    wrong_size[7] += 6;
    EXPECT_EQ(count({key_frame(chunk("DPAN", word(2))), delta, delta}), 2);
    // The count is the low 16 bits, and 0x8000 is not accepted as one, so the frames are counted.
    EXPECT_EQ(count({key_frame(chunk("DPAN", word(0x8000))), delta, delta}), 3);
    EXPECT_EQ(count({wrong_size, delta}), 2);
    EXPECT_EQ(count({key_frame(), delta, chunk("ANNO", {})}), 0);
    EXPECT_EQ(count({form("ILBM", {bmhd({8, 0x8000}, 1), body({}, 1)}), delta}), 0);
    EXPECT_EQ(count({key_frame()}), 0);
}

TEST_F(Iff, AnAnimOf24PlanesGoesToFfmpeg) {
    const vqBytes key =
        form("ILBM", {bmhd({1, 1}, 24), chunk("DPAN", word(2)), chunk("BODY", vqBytes(48, 0x80))});
    // The 24 offsets of 4 bytes are all zero, so no plane changes.
    const vqBytes unchanged = form("ILBM", {anhd(5, 1, 0), chunk("DLTA", vqBytes(96))});
    EXPECT_FALSE(open_anim({key, unchanged, unchanged}));
    const auto file = anim_open("a.anim");
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)->frame_count, 2);
    EXPECT_EQ(frame_of(**file, 0), Pixels{0xFFFFFF});
}

// The count of the last DPAN tag within 2000 bytes of the first frame's FORM tag stands for
// ffmpeg's, wherever the tag lies.
TEST_F(Iff, FfmpegTakesTheLastDpanNearTheStart) {
    const vqBytes unchanged = form("ILBM", {anhd(5, 1, 0), chunk("DLTA", vqBytes(96))});
    const struct {
        // Chunks begin at even offsets, so the odd 2015 can only be reached inside the note.
        size_t dpan_offset; // in the file, after a note that fills the space
        std::vector<uint32_t> counts;
        bool in_note;
        int32_t frame_count;
    } cases[] = {
        {2014, {2}, false, 2},
        {2015, {2}, true, 2},  // inside the note, at the last place looked at
        {2016, {2}, false, 3}, // too far: ffmpeg's own count
        {60, {2, 4}, false, 4},
    };
    for (const auto& [dpan_offset, counts, in_note, frame_count] : cases) {
        // That is 12 bytes of ANIM form, 12 of ILBM form, 28 of BMHD and 8 of note header.
        constexpr size_t NOTE_BODY = 60; // after the BMHD and the note's header
        vqBytes dpans;
        for (const uint32_t count : counts)
            dpans = joined({dpans, chunk("DPAN", word(count))});
        const vqBytes filler(dpan_offset - NOTE_BODY);
        const vqBytes key = form(
            "ILBM", {bmhd({1, 1}, 24), chunk("ANNO", in_note ? joined({filler, dpans}) : filler),
                     in_note ? vqBytes() : dpans, chunk("BODY", vqBytes(48, 0x80))});
        store("a.anim", form("ANIM", {key, unchanged, unchanged}));
        ASSERT_EQ(text_of(contents("a.anim")).find("DPAN"), dpan_offset);
        const auto file = anim_open("a.anim");
        ASSERT_TRUE(file);
        EXPECT_EQ((*file)->frame_count, frame_count) << "DPAN at " << dpan_offset;
    }
}

// ffmpeg takes the chunk after the frames for a frame of its own, and stops there.
TEST_F(Iff, AChunkAfterTheFramesIsNoFrameOfFfmpeg) {
    const vqBytes delta = delta_frame({1, 0, 3, 0xAA, 0});
    const std::string_view note = "drawn by hand";
    // The refused file stays on disk, and anim_open below reads it.
    EXPECT_FALSE(open_anim({key_frame(), delta, delta, chunk("ANNO", {note.begin(), note.end()})}));
    const auto file = anim_open("a.anim");
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)->frame_count, 3);
    expect_frames(**file, bits_of({0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_TRUE(anim_is_anim_file("a.anim"));
}

} // namespace
