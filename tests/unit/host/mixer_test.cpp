/*
 * Checks the mixer by comparing output frames with levels worked out by hand. The fixture plays
 * sounds at full volume in the middle and counts how often the mixer reports a start; each test
 * gets a fresh mixer and counter.
 */
#include <gtest/gtest.h>

#include "host/audio/mixer.h"

namespace {

using Levels = std::vector<int16_t>;

class Mixer : public testing::Test {
protected:
    void play(int channel, const Levels& samples, int32_t rate = AUDIO_RATE, int32_t channels = 1) {
        mixer.play(channel, {samples, channels});
        mixer.set_rate(channel, rate);
        mixer.set_volume(channel, 1, 0.5);
    }

    std::vector<vqAudioFrame> mix(size_t count) {
        // The frames start at 1, not 0, so a mixer that adds to the buffer or leaves silence
        // unwritten is noticed.
        std::vector<vqAudioFrame> frames(count, {1, 1});
        mixer.mix(frames);
        return frames;
    }

    Levels left(size_t count) {
        Levels levels;
        for (const vqAudioFrame frame : mix(count))
            levels.push_back(frame.left);
        return levels;
    }

    // The counter is declared before the mixer, whose callback uses it, and so outlives it.
    int starts = 0;
    vqMixer mixer{[this](int) { ++starts; }};
};

TEST_F(Mixer, AChannelTakesAnEighthAndTheSumSaturates) {
    const Levels stereo = {32000, -16000};
    play(0, stereo, AUDIO_RATE, 2);
    EXPECT_EQ(mix(1)[0], (vqAudioFrame{4000, -2000}));
    mixer.set_volume(0, 0.5, 0.75);
    EXPECT_EQ(mix(1)[0], (vqAudioFrame{1000, -1000}));

    for (int channel = 0; channel < MIXER_CHANNELS; ++channel)
        play(channel, stereo, AUDIO_RATE, 2);
    // Every channel gives 32000 / 8 = 4000, and together they reach 32000 again. Tripled, that
    // passes the range of 16 bits and is held at its ends.
    EXPECT_EQ(mix(1)[0], (vqAudioFrame{32000, -16000}));
    mixer.set_master_volume(3);
    EXPECT_EQ(mix(1)[0], (vqAudioFrame{32767, -32768}));
}

TEST_F(Mixer, InterpolatesIntoTheQueuedSoundWhichThenRepeats) {
    const Levels first = {0, 800}, second = {1600, 3200};
    play(0, first, AUDIO_RATE / 2);
    mixer.queue(0, {second});
    // At half rate every second frame lies between two samples. The fourth is (800 + 1600) / 2 / 8
    // = 150, across the join of the two sounds, and the eighth leads back from 3200 to 1600.
    EXPECT_EQ(left(9), (Levels{0, 50, 100, 150, 200, 300, 400, 300, 200}));
    EXPECT_EQ(starts, 3);

    mixer.queue(0, {});
    EXPECT_EQ(left(5), (Levels{300, 400, 200, 0, 0}));
    // The queued empty sound counts as a start too; the stop further down does not.
    EXPECT_EQ(starts, 4);

    mixer.queue(0, {second});
    EXPECT_EQ(left(1), Levels{200});
    mixer.stop(0);
    EXPECT_EQ(left(1), Levels{0});
    EXPECT_EQ(starts, 5);
}

TEST_F(Mixer, KeepsTimeAtAnUnevenRate) {
    const Levels sound(441, 800);
    play(0, sound, 44100);
    mix(AUDIO_RATE - 1);
    // A sound of 441 samples lasts a hundredth of a second. Start 101 must come with the last
    // frame of the second, so any rounding that adds up would shift it.
    EXPECT_EQ(starts, 100);
    mix(1);
    EXPECT_EQ(starts, 101);
}

TEST_F(Mixer, SurvivesAbsurdRates) {
    const Levels sound = {800, 800, 800};
    play(0, sound, INT32_MAX);
    play(1, sound, 0);
    play(2, sound, INT32_MIN);
    // One channel alone gives 800 / 8 = 100, so the other two add nothing. Starts are the three
    // plays and at most one per frame.
    EXPECT_EQ(left(1000), Levels(1000, 100));
    EXPECT_EQ(starts, 3 + 1000);
}

} // namespace
