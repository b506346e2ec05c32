/*
 * Writes AVI files and reads videos back, with ffmpeg, ffprobe and ImageMagick as independent
 * judges. The writer tests go from avi_open through avi_write_frame to avi_close and then look at
 * the chunk layout, single header fields and decoded pictures. The reader tests open files with
 * anim_open and expect frames, or a certain error for damaged and unsuitable files. Grey frames of
 * rising level let a single pixel tell which frame was decoded.
 */
#include <sys/resource.h>

#include <csignal>

#include "base/chunks.h"
#include "media/video/avi_writer.h"
#include "unit/media/media_fixture.h"

namespace {

using Video = MediaTest;

constexpr vqSize SIZE{16, 8};

// One level fills all three colour bytes: 20 becomes 0x141414.
Pixels grey(uint32_t level, vqSize size = SIZE) { return Pixels(size.area(), level * 0x010101); }

// Frame n is grey of level 20 n.
void record(const std::string& name, int frames, vqAVILimits limits = {}) {
    // ASSERT macros return from the function, which is why this one returns void and takes the
    // file name instead of handing back the writer.
    vqAVIWriterPtr writer = *avi_open(name, {.size = SIZE, .title = "a title", .limits = limits});
    for (int frame = 0; frame < frames; ++frame)
        ASSERT_EQ(avi_write_frame(*writer, vqPixelRows{grey(20 * frame), SIZE}), VQ_OK);
    ASSERT_EQ(avi_close(std::move(writer)), VQ_OK);
}

// The ids of the chunks, with a list's type and contents; every size must fit exactly.
std::string outline(vqByteView bytes) {
    std::string text;
    size_t end = 0;
    for (vqChunkWalker chunks = vqChunkWalker::riff(bytes); const auto chunk = chunks.next();) {
        // The offset is that of the chunk's contents; the id stands 8 bytes before it. Only the
        // end of the last chunk is kept, to be compared with the size of the whole range. The
        // check runs again at each level of the recursion, and an empty list passes with 0.
        end = chunk->offset + chunk->declared_size;
        if (chunk->id != fourcc("RIFF") && chunk->id != fourcc("LIST"))
            text += std::string(text_of(bytes.subspan(chunk->offset - 8, 4))) + " ";
        else if (chunk->form_type() != fourcc("hdrl"))
            text += std::string(text_of(chunk->body.first(4))) + "(" +
                    outline(chunk->form_contents()) + ") ";
    }
    EXPECT_EQ(end, bytes.size());
    return text;
}

TEST_F(Video, AviHasTheFixedLayout) {
    // Until it is closed, the file claims one frame and no sound.
    vqAVIWriterPtr open = *avi_open("open.avi", {.size = SIZE});
    const vqBytes provisional = contents("open.avi");
    // Offset 48 is the frame count of the main header. It says 1 before any frame is written, so
    // that a file left unclosed can still be opened.
    for (const auto& [offset, value] : std::vector<std::pair<size_t, uint32_t>>{
             {36, 0}, {48, 1}, {140, 0}, {220, 0}, {16624, 1}, {16728, 0}, {33100, 1}})
        EXPECT_EQ(load_integer<uint32_t>(&provisional[offset], std::endian::little), value)
            << offset;
    ASSERT_EQ(avi_close(std::move(open)), VQ_OK);
    EXPECT_EQ(contents("open.avi").size(), provisional.size() + 8); // the empty classic index

    record("none.avi", 0);
    EXPECT_EQ(outline(contents("none.avi")), "AVI (movi() idx1 ) ");

    record("a.avi", 1);
    const vqBytes file = contents("a.avi");
    EXPECT_EQ(outline(file), "AVI (movi(ix00 ix01 00wb 01dc ) idx1 ) ");
    // The two index chunks take 32768 bytes together. Then come the sound of one frame, 44100 / 25
    // = 1764 samples of 4 bytes = 7056, and the picture, each after a chunk header of 8 bytes.
    constexpr size_t MOVI = 33316 + 8, AUDIO = MOVI + 12 + 32768, VIDEO = AUDIO + 8 + 7056;
    for (const auto& [offset, text] :
         std::vector<std::pair<size_t, std::string_view>>{{188, "indx"},
                                                          {16596, "MJPG"},
                                                          {33092, "dmlh"},
                                                          {33124, "a title"},
                                                          {MOVI + 8, "movi"},
                                                          {VIDEO + 14, "AVI1"}})
        EXPECT_EQ(text_of(file).substr(offset, text.size()), text);
    // The kinds of index count differently: the entry at 220 names the header of an index chunk,
    // the one inside that chunk the sound data itself (AUDIO + 8), and the classic index at the
    // end the header of the picture chunk.
    for (const auto& [offset, value] :
         std::vector<std::pair<size_t, uint32_t>>{{32, 40000},
                                                  {48, 1},
                                                  {140, 1764},
                                                  {144, 7056},
                                                  {220, MOVI + 12},
                                                  {232, 1764},
                                                  {16740, 1},
                                                  {MOVI + 12 + 32, AUDIO + 8},
                                                  {file.size() - 8, VIDEO}})
        EXPECT_EQ(load_integer<uint32_t>(&file[offset], std::endian::little), value) << offset;
    EXPECT_EQ(run("ffprobe -v error -of csv=p=0 -show_entries "
                  "stream=codec_name,sample_rate,channels,width,height:format_tags=title a.avi"),
              "pcm_s16le,44100,2\nmjpeg,16,8\na title\n");
}

TEST_F(Video, AviGoesOnInFurtherRiffsAndIndexChunks) {
    // The header takes 33 KB, a pair of index chunks 33 KB, and a frame nearly 8 KB.
    record("a.avi", 9,
           {.first_riff_bytes = 115'000, .later_riff_bytes = 50'000, .frames_per_index = 3});
    const std::string three = "ix00 ix01 00wb 01dc 00wb 01dc 00wb 01dc ";
    EXPECT_EQ(outline(contents("a.avi")), "AVI (movi(" + three +
                                              "ix00 ix01 00wb 01dc ) idx1 ) AVIX(movi(" + three +
                                              ") ) AVIX(movi(ix00 ix01 00wb 01dc 00wb 01dc ) ) ");

    const Pixels all = ffmpeg_pixels("-i a.avi");
    ASSERT_EQ(std::ssize(all), 9 * SIZE.area());
    for (int frame = 0; frame < 9; ++frame)
        EXPECT_NEAR(all[frame * SIZE.area()] & 0xFF, 20 * frame, 2);
    // At 25 frames per second, 0.28 seconds is frame 7 and 0.32 is frame 8, of level 160. Both lie
    // in the last RIFF, so the seek has to find its way past the first.
    EXPECT_EQ(run("ffprobe -v error -of csv=p=0 -select_streams v -read_intervals 0.28%+#1 "
                  "-show_entries packet=pts a.avi"),
              "7\n");
    EXPECT_LE(distance(ffmpeg_pixels("-ss 0.32 -i a.avi"), grey(160)), 2);
}

TEST_F(Video, AviScalesAndRepeatsPictures) {
    vqAVIWriterPtr writer = *avi_open("a.avi", {.size = SIZE, .fps = 30, .quality = 100});
    EXPECT_EQ(avi_write_frame(*writer, vqPixelRows{Pixels{0, 0xFFFFFF}, {2, 1}}), VQ_OK);
    // A missing picture repeats the last one.
    EXPECT_EQ(avi_write_frame(*writer, std::nullopt), VQ_OK);
    EXPECT_EQ(avi_close(std::move(writer)), VQ_OK);
    // Each of the two pixels grows to 8x8. The reference is 16 rows high because it stands for
    // both frames, one below the other.
    EXPECT_LE(distance(ffmpeg_pixels("-i a.avi"),
                       without_alpha(magick_pixels("-size 8x16 xc:black xc:white +append"))),
              2);
}

TEST_F(Video, AviWriterReportsFailures) {
    // The sound must divide evenly among the frames: 44100 / 24 = 1837.5 fails, while 25 and 30
    // give 1764 and 1470. Bad arguments are refused before a file is created.
    for (const int32_t fps : {0, -25, 24, 1'000'001})
        EXPECT_EQ(avi_open("a.avi", {SIZE, fps}).error(), ERR_WRONG_USAGE);
    EXPECT_FALSE(std::filesystem::exists("a.avi"));
    EXPECT_EQ(avi_open(FULL_DISK, {SIZE}).error(), ERR_WRITE_FILE);
    EXPECT_EQ(rt_error_text_buf(), FULL_DISK);

    // A disk that fills up after the header.
    vqAVIWriterPtr writer = *avi_open("a.avi", {SIZE});
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    // The header of about 33 KB fits below this limit, but the index chunks that come with the
    // first frame do not.
    const rlimit tight{40'000, usual.rlim_max};
    // By default this signal ends the process. Ignored, it lets the write return an error instead.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    const vqError written = avi_write_frame(*writer, vqPixelRows{grey(0), SIZE});
    // The limit holds for the whole process, so it is lifted before the checks, which may
    // themselves write output.
    setrlimit(RLIMIT_FSIZE, &usual);
    EXPECT_EQ(written, ERR_WRITE_FILE);
    // The earlier failure is kept: closing reports it although there is room again.
    EXPECT_EQ(avi_close(std::move(writer)), ERR_WRITE_FILE);
    EXPECT_EQ(rt_error_text_buf(), "a.avi");
}

TEST_F(Video, ReadsAVideoWithReorderedFrames) {
    run("ffmpeg -v error -f lavfi -i testsrc=32x24:25 -frames 6 -c:v mpeg4 -bf 2 a.mp4");
    // The echo writes four digits and a newline, so the video starts at byte 5, as the name below
    // says. The text after it must not be taken for part of the video.
    run("(echo 1234; cat a.mp4; echo rest) > applet");
    const std::string length = std::to_string(contents("a.mp4").size());
    const auto file = anim_open(":::chunk5:" + length + "*a.mp4/applet");
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)->size, (vqSize{32, 24}));
    // A frame's delay is 0 until frames have been decoded, then 1000 / 25 = 40 ms.
    EXPECT_EQ(anim_file_frame_delay(**file, 1), 0);
    expect_frames(**file, ffmpeg_pixels("-i a.mp4 -vf format=rgb24"));
    for (int32_t frame = 0; frame < 6; ++frame)
        EXPECT_EQ(anim_file_frame_delay(**file, frame), 40);
    EXPECT_EQ(anim_decode_frame(**file, 6).error(), ERR_LOAD_FRAME);
}

TEST_F(Video, AFrameThatIsCutOffFails) {
    run("ffmpeg -v error -f lavfi -i testsrc=32x24 -frames 3 -c:v png a.avi");
    // The last IDAT belongs to the third picture, which keeps its start but loses most of its
    // data.
    std::filesystem::resize_file("a.avi", text_of(contents("a.avi")).rfind("IDAT") + 20);
    const auto file = anim_open("a.avi");
    ASSERT_TRUE(file);
    EXPECT_EQ(anim_decode_frame(**file, 2).error(), ERR_LOAD_FRAME);
    // The failure must not spoil the file for frames that are still whole.
    EXPECT_FALSE(frame_of(**file, 0).empty());
}

TEST_F(Video, PicturesTextsAndPlaylistsAreNoAnimations) {
    record("a.avi", 2);
    EXPECT_TRUE(anim_is_anim_file("a.avi"));
    // The playlist names a real video, so it is refused for what it is and not for what it leads
    // to.
    run("convert xc:red a.png; seq 999 > a.txt; printf 'ffconcat version 1.0\\nfile a.avi' > list");
    for (const char* name : {"a.png", "a.txt", "list"}) {
        EXPECT_EQ(anim_open(name).error(), ERR_ANIM_FORMAT);
        EXPECT_EQ(rt_error_text_buf(), name);
    }
    EXPECT_EQ(anim_open("missing").error(), ERR_READ_FILE);
}

} // namespace
