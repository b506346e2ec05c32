/*
 * Checks the loading of whole samples and the streaming of music from sound files. Hand-built IFF
 * and WAVE files, put together from chunks, cover layouts, cut-off data and wrong sizes. Files
 * written by sox are compared with what ffmpeg decodes or with a known constant. Each hand-built
 * file is stored under the one name "sound", so a test finishes with one before it stores the
 * next.
 */
#include "media/sound/music_file.h"
#include "media_fixture.h"
#include "vm/embedder.h"

namespace {

using namespace std::string_literals;
using Samples = std::vector<int16_t>;

class SoundFiles : public MediaTest {
protected:
    static vqResult<vqSampleData> load(const std::string& bytes) {
        store("sound", bytes_of(bytes));
        return snd_load_sample("sound");
    }

    static Samples samples_of(const std::string& bytes) {
        const vqResult<vqSampleData> data = load(bytes);
        // A failed load is recorded here and yields no samples, so the test goes on to its next
        // check.
        EXPECT_EQ(data.error(), VQ_OK);
        return data ? data->samples : Samples{};
    }

    static Samples decoded_by_ffmpeg(const std::string& name) {
        // The text must outlive the reader, which only views its bytes. Without further options
        // ffmpeg keeps the file's own rate and channels.
        const std::string bytes = run("ffmpeg -v error -i " + name + " -f s16le -");
        Samples samples;
        for (vqByteReader reader(bytes_of(bytes)); !reader.at_end();)
            samples.push_back(static_cast<int16_t>(reader.le16()));
        return samples;
    }
};

std::string chunk(std::endian order, const std::string& id, const std::string& body,
                  std::optional<uint32_t> claimed_size = {}) {
    vqByteWriter writer;
    writer.put(id);
    writer.integer<uint32_t>(claimed_size.value_or(body.size()), order);
    writer.put(body);
    // Chunks begin at even offsets, so "odd" gets its size 3 and one zero after it. With a claimed
    // size nothing is padded, and the file ends right after the body.
    writer.zeros(claimed_size ? 0 : body.size() % 2);
    return std::string(text_of(writer.bytes));
}

std::string iff(const std::string& type, char channel_mask, const std::string& body,
                std::optional<uint32_t> claimed_size = {}, char compression = 0) {
    constexpr std::endian BIG = std::endian::big;
    // Twelve zero bytes, the rate 0x1F40 = 8000, one octave, the compression and the volume 1.0 as
    // 16.16 fixed point. Only the last literal holds zero bytes and needs the s suffix.
    const std::string header = std::string(12, 0) + "\x1F\x40\1" + compression + "\0\1\0\0"s;
    // The outer chunk claims size 0, so a reader has to go on to BODY regardless. Mask 6 means
    // stereo; 2 and 4 mean a single side.
    return chunk(BIG, "FORM",
                 type + chunk(BIG, "VHDR", header) + chunk(BIG, "NAME", "odd") +
                     chunk(BIG, "CHAN", "\0\0\0"s + channel_mask),
                 0) +
           chunk(BIG, "BODY", body, claimed_size);
}

std::string wave(char channels, char bits, const std::string& data,
                 std::optional<uint32_t> claimed_size = {}) {
    constexpr std::endian LITTLE = std::endian::little;
    // Format 1 is PCM, at 8000 Hz. The byte rate and the block size are 0, so the frame size has
    // to come from channels and bits.
    const std::string format = "\1\0"s + channels + "\0\x40\x1F\0\0\0\0\0\0\0\0"s + bits + '\0';
    return chunk(LITTLE, "RIFF",
                 "WAVE" + chunk(LITTLE, "LIST", "odd") + chunk(LITTLE, "fmt ", format), 0) +
           chunk(LITTLE, "data", data, claimed_size);
}

TEST_F(SoundFiles, ReadsWhatSoxWrites) {
    const struct {
        std::string name;
        int32_t channels, bits, frequency;
        bool streams;
    } files[] = {
        {"a.wav", 1, 8, 8000, true},     {"b.wav", 2, 16, 44100, true},
        {"c.8svx", 2, 8, 22050, true},   {"d.aiff", 1, 8, 11025, false},
        {"e.flac", 2, 16, 96000, false},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        run("sox -r " + std::to_string(file.frequency) + " -c " + std::to_string(file.channels) +
            " -n -b " + std::to_string(file.bits) + " " + file.name +
            " synth 10000s sine 440 square 300 vol 0.9");
        const vqResult<vqSampleData> data = snd_load_sample(file.name);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->format.channels, file.channels);
        EXPECT_EQ(data->format.bits, file.bits);
        EXPECT_EQ(data->format.frequency, file.frequency);
        // Compared as a bool, since a mismatch would otherwise print thousands of numbers.
        EXPECT_TRUE(data->samples == decoded_by_ffmpeg(file.name));
        EXPECT_EQ(snd_format_name(file.name).has_value(), file.streams);
    }
}

TEST_F(SoundFiles, VariantsOfWaveLoadButDoNotStream) {
    // A constant half of full scale, which folding six channels into two leaves as it is.
    for (const std::string options : {"-b 24 -c 1", "-e float -b 32 -c 2", "-b 16 -c 6"}) {
        SCOPED_TRACE(options);
        // The option -D turns dithering off, which would blur the constant 0.5 * 32768 = 16384.
        run("sox -D -r 8000 -n " + options + " a.wav synth 100s sine 0 dcshift 0.5");
        const vqResult<vqSampleData> data = snd_load_sample("a.wav");
        ASSERT_TRUE(data);
        EXPECT_EQ(data->samples, Samples(100 * data->format.channels, 16384));
        EXPECT_EQ(snd_open_music("a.wav").error(), ERR_UNKNOWN_MUSIC_FORMAT);
    }
}

TEST_F(SoundFiles, StereoIffIsPlanarAndPartialFramesAreDropped) {
    // Five bytes make two frames: the left side is 1 2, the right side starts at byte 2 with -1 4,
    // and the fifth byte is dropped.
    EXPECT_EQ(samples_of(iff("8SVX", 6, "\1\2\xFF\4\5")), (Samples{256, -256, 512, 1024}));
    EXPECT_EQ(samples_of(iff("8SVX", 4, "\1\2")), (Samples{256, 512}));
    EXPECT_EQ(samples_of(iff("16SV", 6, "\x12\x34\1\1\xFF\xFE\2\2")),
              (Samples{0x1234, -2, 0x101, 0x202}));
    EXPECT_EQ(samples_of(wave(1, 8, "\x80\0\xFF"s)), (Samples{0, -32768, 32512}));
    EXPECT_EQ(samples_of(wave(2, 16, "\1\0\2\0\3\0"s)), (Samples{1, 2}));
}

TEST_F(SoundFiles, ATruncatedFileGivesWhatItHolds) {
    // The right side starts at half the claimed size, byte 4. The six bytes present make three
    // frames, and the third finds no right value and gets 0.
    EXPECT_EQ(samples_of(iff("8SVX", 6, "\1\2\3\4\5\6", 8)),
              (Samples{256, 1280, 512, 1536, 768, 0}));
    EXPECT_EQ(samples_of(iff("16SV", 2, "\1\2\3", 0xFFFFFFFF)), Samples{0x102});
    EXPECT_EQ(samples_of(wave(1, 16, "\1\0\2\0"s, 0xFFFFFFFF)), (Samples{1, 2}));
    EXPECT_EQ(load(wave(1, 16, "", 1000)).error(), ERR_STREAM_AS_SAMPLE);
    EXPECT_EQ(load(iff("8SVX", 2, "\1\2", {}, 9)).error(), ERR_SAMPLE_FORMAT);

    // Each body holds exactly one frame, so the loss of a single byte already leaves nothing to
    // load.
    for (const std::string& whole : {iff("8SVX", 6, "\1\2"), wave(1, 16, "\1\2")})
        for (size_t length = 0; length < whole.size(); ++length)
            EXPECT_FALSE(load(whole.substr(0, length))) << length;

    // Cut inside the size of its data, a file keeps its format and has no frames.
    for (const std::string& whole : {iff("8SVX", 2, ""), wave(1, 16, "")}) {
        EXPECT_EQ(load(whole.substr(0, whole.size() - 2)).error(), ERR_STREAM_AS_SAMPLE);
        EXPECT_TRUE(snd_format_name("sound"));
    }
}

TEST_F(SoundFiles, DecodesFromWhereItWasSought) {
    store("sound", bytes_of(iff("16SV", 6, "\0\1\0\2\0\3\0\4\0\5\0\6"s)));
    vqResult<vqMusicSource> music = snd_open_music("sound");
    ASSERT_TRUE(music);
    EXPECT_EQ(snd_music_format_name(*music), "IFF 16SV");
    vqSoundObject& stream = std::get<vqSoundObject>(*music);

    snd_seek(stream, 1);
    // Frame 3 is the end of the three frames. This seek changes nothing, and decoding starts at
    // frame 1.
    snd_seek(stream, 3);
    Samples samples(6, -1);
    EXPECT_EQ(snd_decode(stream, samples), 2);
    // Decoding returns frames, not values, and leaves the rest of the buffer untouched.
    EXPECT_EQ(samples, (Samples{2, 5, 3, 6, -1, -1}));
    EXPECT_EQ(snd_decode(stream, samples), 0);

    // The file shrinks under the stream.
    std::filesystem::resize_file("sound", 0);
    // Reading far past the end moves the file away from the old data, so that the next decoding
    // cannot be served from a buffer.
    file_seek(stream.file, 1 << 20);
    file_getc(stream.file);
    snd_seek(stream, 0);
    // The length was fixed when the stream was opened, so three frames still come, now as zeros.
    EXPECT_EQ(snd_decode(stream, samples), 3);
    EXPECT_EQ(samples, Samples(6, 0));
}

TEST_F(SoundFiles, TheBreakEndsWhatTheHostDecodes) {
    run("sox -n -r 8000 a.flac synth 1 sine 440");
    rt_quit_flag = true;
    EXPECT_EQ(snd_load_sample("a.flac").error(), ERR_USER_ABORT);
    // The flag is global and would abort loads in later tests.
    rt_quit_flag = false;
    EXPECT_TRUE(snd_load_sample("a.flac"));
}

} // namespace
