// The channels and the streaming with their real threads, on SDL's disk driver at ten times the
// speed. ThreadSanitizer watches these.
#include <thread>

#include "host/wait.h"
#include "sound/channels.h"
#include "sound/events.h"
#include "sound/streaming.h"
#include "unit/scratch_directory.h"

namespace {

using namespace std::chrono_literals;
using Kind = vqSoundEventKind;

// Small enough for each frame's number to be its own 16-bit level.
constexpr int64_t MUSIC_FRAMES = 10000;

class AudioThreads : public ScratchDirectory {
protected:
    // The variables have to be set before the audio starts, and the base class goes first because
    // the output path is relative to the directory it enters.
    void SetUp() override {
        ScratchDirectory::SetUp();
        set_variable("SDL_AUDIODRIVER", "disk");
        set_variable("SDL_DISKAUDIOFILE", "output/heard");
        set_variable("SDL_DISKAUDIODELAY", "1");
        // Creates the directory along with the file.
        put("output/heard");
        want_events(true);
        ASSERT_EQ(snd_ahi_init(FULL_VOLUME), VQ_OK);
    }

    // Silences and shuts down the audio before the directory goes, and then empties the queue, so
    // that no event is left over for the next test.
    void TearDown() override {
        snd_music_stop();
        snd_stop_sample(std::nullopt);
        snd_audio_shutdown();
        while (snd_event_pop()) {
        }
        ScratchDirectory::TearDown();
    }

    static void want_events(bool wanted) {
        for (const Kind kind : {Kind::SampleEnd, Kind::SampleLoop, Kind::MusicEnd})
            snd_set_event_wanted(kind, wanted);
    }

    // Without a deadline: the event has to end the wait.
    static std::tuple<Kind, int32_t, int32_t, int32_t> next_event() {
        // Looks at the queue before it waits, so an event that has already arrived is returned at
        // once.
        for (;; host_wait())
            if (const std::optional<vqSoundEvent> event = snd_event_pop())
                return {event->kind, event->id.number, event->time, event->starts};
    }

    // Polls, for states that no event announces.
    static void wait_until(const std::function<bool()>& done) {
        while (!done())
            std::this_thread::sleep_for(1ms);
    }

    // The driver holds its file open for as long as the device is.
    bool device_is_open() const {
        std::error_code gone;
        // A descriptor can vanish while the list is read, so a failed lookup gives an empty path
        // here and does not throw. The comparison relies on `here` being free of symbolic links.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            if (std::filesystem::read_symlink(entry, gone) == here + "/output/heard")
                return true;
        return false;
    }

    // Counts upward from 1, at the device's own rate.
    vqMusicSource& open_ramp() {
        vqByteWriter file;
        file.put("RIFF----WAVEfmt ");
        // The format chunk as 32-bit words: its size, then PCM with one channel, the rate, the
        // bytes a second, and two bytes a frame with 16 bits a sample.
        for (const uint32_t word : {16, 0x10001, AUDIO_RATE, 2 * AUDIO_RATE, 0x100002})
            file.le32(word);
        file.put("data");
        file.le32(2 * MUSIC_FRAMES);
        // Levels begin at 1, so that a zero in the output can only be silence.
        for (uint16_t level = 1; level <= MUSIC_FRAMES; ++level)
            file.le16(level);
        put("ramp.wav", text_of(file.bytes));
        // The member owns the source, so the reference holds until the next call or the end of the
        // fixture.
        return music_ = *snd_open_music("ramp.wav");
    }

    // Plays as object 7. A time in milliseconds sets the length in place of the passes: 50 repeats
    // the 20 ms sample although `passes` is 1. The channels get the sample's address, so it is a
    // member that lives until the audio is shut down.
    vqError play_sample(std::optional<int32_t> time = {}, int32_t passes = 1) const {
        return snd_play_samples({{{{7}, &sample_, {8000}, passes, time}}});
    }

private:
    const vqSampleData sample_{{1, 16, 8000}, std::vector<int16_t>(160, 1000)}; // 20 ms
    vqMusicSource music_;
};

TEST_F(AudioThreads, EventsWakeTheMainThreadInOrder) {
    ASSERT_EQ(play_sample(50), VQ_OK);
    // Each start is reported with its time and the count so far. The third pass is cut off at 50,
    // after 10 ms.
    EXPECT_EQ(next_event(), std::tuple(Kind::SampleLoop, 7, 0, 1));
    EXPECT_EQ(next_event(), std::tuple(Kind::SampleLoop, 7, 20, 2));
    EXPECT_EQ(next_event(), std::tuple(Kind::SampleLoop, 7, 40, 3));
    EXPECT_EQ(next_event(), std::tuple(Kind::SampleEnd, 7, 50, 3));

    want_events(false);
    ASSERT_EQ(play_sample(), VQ_OK);
    // No event will come now, so the end shows only in the elapsed time being gone.
    wait_until([] { return !snd_sample_elapsed({7}); });
    EXPECT_FALSE(snd_event_pop());
}

// The device may outrun the streaming thread here, which costs silences but never a frame.
TEST_F(AudioThreads, MusicIsHeardWholeHoweverLateItsBuffers) {
    ASSERT_EQ(snd_music_start(open_ramp(), {.id = {3}, .passes = 2, .volume = FULL_VOLUME}), VQ_OK);
    EXPECT_EQ(next_event(), std::tuple(Kind::MusicEnd, 3, 0, 0));
    EXPECT_EQ(snd_count_free_channels(), MIXER_CHANNELS);
    // Closes the device, so that the file is complete before it is read.
    snd_audio_shutdown();

    const std::string heard = contents_of("output/heard");
    int64_t count = 0;
    // The output has two 16-bit channels. One is checked and the other skipped.
    for (vqByteReader reader(bytes_of(heard)); !reader.at_end(); reader.skip(2)) {
        if (const uint16_t level = reader.le16()) {
            // Non-zero frames must run from 1 to 10000 and then start over, so a lost, repeated or
            // altered frame stops the test. Zeros between them do not count.
            ASSERT_EQ(level, count++ % MUSIC_FRAMES + 1);
        }
    }
    EXPECT_EQ(count, 2 * MUSIC_FRAMES);
}

TEST_F(AudioThreads, AnIdleDeviceIsClosedAndComesBack) {
    // Leaves the end as the only event that next_event can return here.
    snd_set_event_wanted(Kind::SampleLoop, false);
    wait_until([&] { return !device_is_open(); });
    // With the old file gone, its return proves that the device was opened again.
    std::filesystem::remove("output/heard");
    ASSERT_EQ(play_sample(), VQ_OK);
    EXPECT_EQ(next_event(), std::tuple(Kind::SampleEnd, 7, 20, 1));
    EXPECT_TRUE(std::filesystem::exists("output/heard"));

    // Sounds end even when it cannot be had again.
    wait_until([&] { return !device_is_open(); });
    // Without the directory the driver cannot create its file, yet the sample must still end on
    // time.
    std::filesystem::remove_all("output");
    ASSERT_EQ(play_sample(), VQ_OK);
    EXPECT_EQ(next_event(), std::tuple(Kind::SampleEnd, 7, 20, 1));
}

TEST_F(AudioThreads, CommandsInterruptPlayingAtAnyMoment) {
    vqMusicSource& ramp = open_ramp();
    // A module of a 1084-byte header and one pattern of 1024 bytes. Byte 950 is the song length,
    // so that pattern plays twice.
    vqBytes image(1084 + 1024);
    image[950] = 2;
    vqMusicSource module = mod_load(image).value();

    // Even rounds play the module and odd ones the ramp, while the passes go through 0, 1 and 2,
    // so the two are combined in each way.
    for (int round = 0; round < 300; ++round) {
        ASSERT_EQ(snd_music_start(round % 2 ? ramp : module, {.passes = 1}), VQ_OK);
        ASSERT_EQ(play_sample({}, round % 3), VQ_OK);
        // Grows from 0 to 598 microseconds, so the commands meet the audio threads at ever
        // different points.
        std::this_thread::sleep_for(round * 2us);
        snd_sample_set_pitch({7}, 100 * round);
        snd_sample_set_volume({7}, round % FULL_VOLUME, round % PANNING_RIGHT);
        snd_set_master_volume(round);
        snd_music_set_volume(round);
        snd_music_jump(round);
        snd_music_seek(std::get<vqSoundObject>(ramp), round);
        EXPECT_LT(snd_stream_position(std::get<vqSoundObject>(ramp)), 209);
        // Only the module has rows; for the ramp the row is negative.
        EXPECT_EQ(snd_music_position().row >= 0, round % 2 == 0);
        // Every third round stops music that is paused.
        if (round % 3 == 0)
            snd_music_pause();
        snd_music_stop();
        snd_stop_sample(vqObjectId{7});
        // Checked without waiting: both stops must have freed their channels by the time they
        // return.
        ASSERT_EQ(snd_count_free_channels(), MIXER_CHANNELS);
    }
}

} // namespace
